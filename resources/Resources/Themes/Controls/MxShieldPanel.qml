import QtQuick 2.15

// Modal backdrop: takes every mouse input and Tab.
Rectangle {
    id: panel

    property color bgColor: "transparent"

    anchors.fill: parent
    color: bgColor

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onWheel: wheel.accepted = true
    }

    Keys.onTabPressed: event.accepted = true
    Keys.onBacktabPressed: event.accepted = true
}
