import QtQuick 2.15
import Tessaly.Cbe 1.0
import Themes 1.0

CWndMsgDialog {
    id: wnd

    width: 552
    height: 248
    borderLess: true
    captionHeight: 30
    showInTaskBar: false
    color: "transparent"
    title: ThemeValues.appName
    flags: Qt.MSWindowsFixedSizeDialogHint | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
           | Qt.WindowMinimizeButtonHint | Qt.FramelessWindowHint

    Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        source: "qrc:/Resources/Themes/Images/WindowBG/msg_box_bg.png"
    }

    Rectangle {
        id: panel
        anchors.centerIn: parent
        width: 360
        height: 180
        radius: 10
        color: Qt.rgba(1, 1, 1, 0.8)

        Text {
            id: infoText
            objectName: "infoText"
            x: 18
            y: 30
            width: 200
            // Down to the button: a long text shrinks instead of running over it.
            height: btnSure.y - y - 6
            text: wnd.info
            font.pixelSize: 20
            fontSizeMode: Text.Fit
            minimumPixelSize: 11
            elide: Text.ElideRight
            wrapMode: Text.WrapAnywhere
            color: ThemeValues.colorTSYGray
        }

        Image {
            objectName: "iconError"
            visible: wnd.infoType === MxGlobal.AlertError
            width: 26
            height: 84
            anchors.top: parent.top
            anchors.topMargin: 15
            anchors.right: parent.right
            anchors.rightMargin: 50
            source: "qrc:/Resources/Themes/Images/Icons/icon_error_001.png"
        }

        Image {
            objectName: "iconSuccess"
            visible: wnd.infoType === MxGlobal.AlertSuccess
            width: 85
            height: 64
            anchors.top: parent.top
            anchors.topMargin: 20
            anchors.right: parent.right
            anchors.rightMargin: 20
            source: "qrc:/Resources/Themes/Images/Icons/icon_success_001.png"
        }

        MxImageButton {
            id: btnSure
            objectName: "btnSure"
            width: 93
            height: 36
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 34
            imageNormal: "qrc:/Resources/Themes/Images/Buttons/btn_bg_sure_001.png"
            imageHover: "qrc:/Resources/Themes/Images/Buttons/btn_bg_sure_001.png"
            hoverBGColor: "transparent"
            text: "确定"
            textColor: "white"
            font.pixelSize: 20
            cursorShape: Qt.PointingHandCursor
            onClicked: wnd.close()

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: btnSure.pressed ? Qt.rgba(0, 0, 0, 0.1)
                                       : btnSure.hovered ? Qt.rgba(0, 0, 0, 0.05) : "transparent"
            }
        }
    }
}
