import QtQuick 2.15

// Toast in the middle of its parent; goes away by itself after delay ms.
Rectangle {
    id: view

    property alias text: label.text
    property int delay: 1500

    anchors.centerIn: parent
    width: label.width + 60
    height: label.height + 40
    radius: height / 2
    color: Qt.rgba(0, 0, 0, 0.9)
    z: 10001

    Text {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, view.parent ? Math.max(100, view.parent.width - 120) : implicitWidth)
        text: "提示信息"
        color: "white"
        font.pixelSize: 21
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    Timer {
        interval: view.delay
        running: true
        onTriggered: view.destroy()
    }
}
