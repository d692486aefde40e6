import QtQuick 2.15
import Tessaly.Cbe 1.0
import Themes 1.0

CWndContract {
    id: wnd

    width: 360
    height: 390
    borderLess: true
    captionHeight: 58
    resizeGipWidth: 0
    resizeGipHeight: 0
    showInTaskBar: false
    title: "联系我们"
    color: "transparent"
    flags: Qt.MSWindowsFixedSizeDialogHint | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
           | Qt.WindowMinimizeButtonHint | Qt.FramelessWindowHint

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: "white"
    }

    WndDialogTitleBar {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        text: wnd.title
        onCloseClicked: wnd.close()
    }

    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom

        Image {
            anchors.fill: parent
            source: "qrc:/Resources/Themes/Images/WindowBG/Contract/bg01.png"
        }

        MxLinkButton {
            objectName: "qqLink"
            anchors.left: parent.left
            anchors.leftMargin: 15
            anchors.top: parent.top
            anchors.topMargin: 56
            text: "QQ：" + wnd.qqNumber
            font.pixelSize: 18
            textColor: ThemeValues.colorTSYGreenDark
            onClicked: {
                wnd.openQQ(wnd.qqNumber)
                wnd.close()
            }
        }
    }
}
