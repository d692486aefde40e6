import QtQuick 2.15
import Themes 1.0

// Busy shield over a window or page. show()/hide() nest; the shield appears only when an
// operation lasts longer than showDelay.
FocusScope {
    id: shield

    property int showDelay: 1500
    property color shieldBGColor: "#10000000"
    readonly property int showCount: _count
    readonly property bool pending: delayTimer.running
    property int _count: 0

    function show() {
        _count += 1
        if (_count === 1)
            delayTimer.restart()
    }

    function hide() {
        if (_count > 0)
            _count -= 1
        if (_count === 0) {
            delayTimer.stop()
            shield.visible = false
        }
    }

    anchors.fill: parent
    visible: false
    z: 10000

    Timer {
        id: delayTimer
        interval: shield.showDelay
        repeat: false
        onTriggered: {
            if (shield._count > 0) {
                shield.visible = true
                shield.forceActiveFocus()
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: shield.visible ? shield.shieldBGColor : "transparent"
        Behavior on color { ColorAnimation { duration: 100 } }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onWheel: wheel.accepted = true
    }

    Keys.onTabPressed: event.accepted = true
    Keys.onBacktabPressed: event.accepted = true

    Rectangle {
        anchors.centerIn: parent
        width: 80
        height: 80
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.8)
        Column {
            anchors.centerIn: parent
            spacing: 8
            AnimatedImage {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 24
                height: 24
                source: "qrc:/Resources/Themes/Images/loading02.gif"
                playing: shield.visible
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "请稍候"
                color: ThemeValues.colorWhite
                font.pixelSize: ThemeValues.sizeFont
            }
        }
    }
}
