import QtQuick 2.15
import QtQuick.Controls 2.15
import Themes 1.0

// "获取验证码" with its 60-second cool-down.
Item {
    id: root
    width: 120
    height: 38
    property string buttonName: "btnSendSms"
    property int counter: 60000
    readonly property bool coolingDown: counter < 60000
    signal requested()

    function startCoolDown() {
        counter = 60000 - 200
        tick.start()
    }

    MxFAButton {
        id: btn
        objectName: root.buttonName
        anchors.fill: parent
        text: "获取验证码"
        colorStyle: ThemeValues.colorTypeTSYGreen
        enabled: root.enabled && root.counter >= 60000
        onClicked: root.requested()
    }
    Rectangle {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: root.coolingDown ? parent.width * root.counter / 60000 : 0
        color: "white"
        opacity: 0.7
    }
    Timer {
        id: tick
        interval: 200
        repeat: true
        onTriggered: {
            root.counter -= 200
            if (root.counter <= 0) {
                stop()
                root.counter = 60000
            }
        }
    }
}
