import QtQuick 2.15
import QtQuick.Controls 2.15
import Tessaly.Cbe 1.0
import Themes 1.0

CWndSplash {
    id: wnd
    objectName: "wndSplash"
    width: 900
    height: 650
    borderLess: true
    captionHeight: 100
    borderlessWndWidth: 900
    borderlessWndHeight: 650
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowMinimizeButtonHint | Qt.MSWindowsFixedSizeDialogHint
    color: "#45b77c"
    title: MxGlobal.appName

    readonly property string imgBase: "qrc:/Resources/Themes/Images/"

    QtObject {
        id: splashState
        objectName: "splashState"
        property int infoType: 1
        property string infoText: "正在启动..."
    }

    Image {
        anchors.fill: parent
        source: wnd.imgBase + "WindowBG/wnd_splash_01.png"
        fillMode: Image.PreserveAspectCrop
    }

    Item {
        id: band
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 98

        Row {
            visible: splashState.infoType === 1
            anchors.centerIn: parent
            spacing: 10
            AnimatedImage {
                width: 24
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                source: wnd.imgBase + "loading02.gif"
                fillMode: Image.PreserveAspectFit
                playing: visible
            }
            Text {
                objectName: "splashInfoText"
                anchors.verticalCenter: parent.verticalCenter
                text: splashState.infoText
                font.pixelSize: 21
                color: "white"
            }
        }

        Column {
            visible: splashState.infoType === 2
            anchors.centerIn: parent
            width: parent.width * 0.9
            spacing: 12
            Text {
                objectName: "downloadText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: ThemeOpts.sFM("下载更新文件：{0}%", wnd.updateTotal > 0
                                    ? Math.floor(wnd.writed * 100 / wnd.updateTotal) : 0)
                font.pixelSize: 21
                font.weight: Font.DemiBold
                color: "white"
            }
            Rectangle {
                objectName: "downloadBar"
                width: parent.width
                height: 6
                radius: 3
                color: "#dee2e6"
                Rectangle {
                    height: parent.height
                    radius: 3
                    color: "#28a745"
                    width: wnd.updateTotal > 0 ? parent.width * Math.min(1, wnd.writed / wnd.updateTotal) : 0
                }
            }
        }
    }

    MxImageButton {
        objectName: "btnSplashClose"
        visible: splashState.infoType === 2
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        width: 34
        height: 34
        imageNormal: wnd.imgBase + "Buttons/btn_close_001.png"
        imageHover: wnd.imgBase + "Buttons/btn_close_001_pressed.png"
        MxWindow.hitTestVisible: true
        onClicked: wnd.close()
    }

    // Update offer.
    Item {
        id: updatePanel
        objectName: "updatePanel"
        anchors.fill: parent
        visible: false

        MxShieldPanel {
            anchors.fill: parent
            bgColor: "#80000000"
        }

        Item {
            width: 440
            height: 300
            anchors.centerIn: parent
            Image {
                anchors.fill: parent
                source: wnd.imgBase + "WindowBG/version_msg_bg.png"
            }
            Text {
                id: verText
                objectName: "updateVerText"
                // On the picture's header band, right of its arrow.
                x: 68
                y: 0
                height: 64
                width: parent.width - 88
                verticalAlignment: Text.AlignVCenter
                text: ThemeOpts.sFM("检测到新版本：{0}", wnd.updateVer)
                font.pixelSize: 18
                font.bold: true
                color: "white"
                elide: Text.ElideRight
            }
            ScrollView {
                x: 30
                anchors.top: verText.bottom
                anchors.topMargin: 12
                anchors.bottom: updButtons.top
                anchors.bottomMargin: 12
                width: parent.width - 60
                clip: true
                TextArea {
                    objectName: "updateDetailText"
                    readOnly: true
                    wrapMode: TextEdit.Wrap
                    text: wnd.updateDetail
                    font.pixelSize: 16
                    color: "#495057"
                    background: null
                }
            }
            Row {
                id: updButtons
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 24
                spacing: 30
                MxImageButton {
                    objectName: "btnUpgradeYes"
                    width: 140
                    height: 44
                    imageNormal: wnd.imgBase + "Buttons/upgrade_yes_n.png"
                    imageHover: wnd.imgBase + "Buttons/upgrade_yes_p.png"
                    onClicked: {
                        updatePanel.visible = false
                        splashState.infoType = 2
                        wnd.downloadUpdate()
                    }
                }
                MxImageButton {
                    objectName: "btnUpgradeNo"
                    width: 140
                    height: 44
                    enabled: !wnd.isForceUpdate
                    imageNormal: wnd.imgBase + "Buttons/upgrade_no_n.png"
                    imageHover: wnd.imgBase + "Buttons/upgrade_no_p.png"
                    onClicked: {
                        updatePanel.visible = false
                        wnd.continueStartup()
                    }
                }
            }
        }
    }

    onStateNotify: {
        if (id === 3) {
            updatePanel.visible = true
        } else if (id === 4) {
            if (nRet !== 200) {
                MxGlobal.messageBox(wnd, oRet, MxGlobal.AlertError, true)
                wnd.close()
                return
            }
            var problem = wnd.startUpdate()
            if (problem !== "") {
                // The package stays where it was downloaded; the teacher is told where.
                splashState.infoType = 1
                splashState.infoText = "更新文件已下载"
                MxGlobal.messageBox(wnd, problem, MxGlobal.AlertError, false)
            } else {
                MxGlobal.messageBox(wnd, "更新完成。", MxGlobal.AlertSuccess, false)
            }
        }
    }

    onStateDataNotify: {
        if (id === 0)
            wnd.loadMaterials()
    }

    Component.onCompleted: {
        ThemeOpts.logInfo(splashState.infoText)
        wnd.checkUpdate()
    }
}
