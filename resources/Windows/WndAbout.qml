import QtQuick 2.15
import Tessaly.Cbe 1.0
import Themes 1.0

CWndAbout {
    id: wnd

    width: 368
    height: 410
    borderLess: true
    captionHeight: 58
    resizeGipWidth: 0
    resizeGipHeight: 0
    showInTaskBar: false
    title: "关于"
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
            id: logo
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 20
            source: "qrc:/Resources/Themes/Images/Icons/icon_tsy.png"
        }
        Text {
            id: product
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: logo.bottom
            anchors.topMargin: 10
            text: "Tessaly互动教育平台"
            font.pixelSize: 21
            font.bold: true
            color: ThemeValues.colorGray800
        }
        Rectangle {
            id: rule
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: product.bottom
            anchors.topMargin: 10
            width: 65
            height: 1
            color: "#1cb4b9"
        }
        Text {
            id: version
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: rule.bottom
            anchors.topMargin: 50
            text: ThemeOpts.sFM("版本号：V{0}", MxGlobal.appVersion)
            font.pixelSize: 18
            color: ThemeValues.colorGray700
        }
        Text {
            id: idCaption
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: version.bottom
            anchors.topMargin: 30
            text: "唯一标识"
            font.pixelSize: 14
            color: ThemeValues.colorGray600
        }
        TextEdit {
            objectName: "computerID"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: idCaption.bottom
            anchors.topMargin: 6
            width: parent.width - 30
            horizontalAlignment: TextEdit.AlignHCenter
            wrapMode: TextEdit.WrapAnywhere
            readOnly: true
            selectByMouse: true
            text: wnd.computerID
            font.pixelSize: 14
            color: ThemeValues.colorGray800
        }
    }
}
