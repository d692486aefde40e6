import QtQuick 2.15
import QtQuick.Dialogs 1.3
import Tessaly.Cbe 1.0
import Themes 1.0

CWndVideoCacheSetting {
    id: wnd

    width: 556
    height: 500
    borderLess: true
    captionHeight: 105
    resizeGipWidth: 0
    resizeGipHeight: 0
    showInTaskBar: false
    title: "视频缓存设置"
    color: "transparent"
    flags: Qt.MSWindowsFixedSizeDialogHint | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
           | Qt.WindowMinimizeButtonHint | Qt.FramelessWindowHint

    function setMigrating(on) {
        linkChange.enabled = !on
        btnClose.enabled = !on
        btnOK.enabled = !on
        btnCancel.enabled = !on
        migrating.visible = on
    }

    Component.onCompleted: wnd.calcCacheSize()

    onStateNotify: {
        if (id !== CWndVideoCacheSetting.NT_SetCachePathFinish)
            return
        setMigrating(false)
        if (nRet !== 0)
            MxGlobal.messageBox(wnd, oRet, MxGlobal.AlertWarn)
        else
            MxGlobal.messageBox(wnd, "缓存目录设置成功。", MxGlobal.AlertSuccess)
    }


    Image {
        anchors.fill: parent
        source: "qrc:/Resources/Themes/Images/WindowBG/Views/videocache.png"
    }

    MxImageButton {
        id: btnClose
        objectName: "btnClose"
        MxWindow.hitTestVisible: true
        width: 32
        height: 32
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.top: parent.top
        anchors.topMargin: 12
        imageNormal: "qrc:/Resources/Themes/Images/Buttons/y_xicon_shanchu_n.png"
        imageHover: "qrc:/Resources/Themes/Images/Buttons/y_xicon_shanchu_h.png"
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            wnd.dlgResult = MxGlobal.DLG_CANCEL
            wnd.close()
        }
    }

    Column {
        id: body
        x: 36
        y: 105 + 24
        width: 556 - 72
        height: 318 - 24
        spacing: 18

        Text {
            width: parent.width
            text: "视频缓存将占用您的磁盘空间，请选择有足够空间的磁盘进行视频缓存。"
            font.pixelSize: 24
            wrapMode: Text.Wrap
            color: ThemeValues.colorGray700
        }
        Row {
            spacing: 10
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "缓存目录："
                font.pixelSize: 16
                color: ThemeValues.colorPrimary
            }
            MxLinkButton {
                id: linkChange
                objectName: "linkChange"
                anchors.verticalCenter: parent.verticalCenter
                text: "变更缓存目录"
                font.pixelSize: 18
                onClicked: folderDialog.open()
            }
            Text {
                id: migrating
                objectName: "migrating"
                anchors.verticalCenter: parent.verticalCenter
                visible: false
                text: "数据迁移中，请不要关闭程序..."
                font.pixelSize: 14
                color: ThemeValues.colorDanger
            }
        }
        Text {
            objectName: "cachePath"
            width: parent.width
            text: MxGlobal.videoCachePath
            font.pixelSize: 16
            wrapMode: Text.WrapAnywhere
            color: ThemeValues.colorInfo
        }
        Row {
            width: parent.width
            Text {
                objectName: "cacheSizeText"
                width: parent.width / 2
                text: ThemeOpts.sFM("缓存占用：{0}", wnd.cacheSizeText(wnd.cacheSize))
                font.pixelSize: 16
                color: ThemeValues.colorGray700
            }
            Text {
                objectName: "diskSizeText"
                width: parent.width / 2
                textFormat: Text.RichText
                text: ThemeOpts.sFM("磁盘闲置：{0}", wnd.diskSizeText(wnd.cacheDiskSize))
                font.pixelSize: 16
                color: ThemeValues.colorGray700
            }
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        height: 70
        spacing: 15
        MxFAButton {
            id: btnOK
            objectName: "btnOK"
            anchors.verticalCenter: parent.verticalCenter
            text: "确定"
            colorStyle: ThemeValues.colorTypePrimary
            font.pixelSize: 20
            leftPadding: 40
            rightPadding: 40
            onClicked: {
                wnd.dlgResult = MxGlobal.DLG_OK
                wnd.close()
            }
        }
        MxFAButton {
            id: btnCancel
            objectName: "btnCancel"
            anchors.verticalCenter: parent.verticalCenter
            text: "取消"
            colorStyle: ThemeValues.colorTypeSecondary
            font.pixelSize: 20
            leftPadding: 40
            rightPadding: 40
            onClicked: {
                wnd.dlgResult = MxGlobal.DLG_CANCEL
                wnd.close()
            }
        }
    }

    FileDialog {
        id: folderDialog
        title: "请选择视频文件缓存目录"
        selectFolder: true
        folder: (MxGlobal.videoCachePath.charAt(0) === "/" ? "file://" : "file:///") + MxGlobal.videoCachePath
        onAccepted: {
            wnd.setMigrating(true)
            wnd.setCachePath(folderDialog.fileUrl)
        }
    }
}
