import QtQuick 2.15
import Tessaly.Cbe 1.0
import Themes 1.0

CWndModifyPWD {
    id: wnd

    readonly property var pwdRule: [{
        type: "regex",
        r: /^[\da-zA-Z\*&@_]{6,20}$/,
        e: "请输入 6-20 个字符的登录密码！\n支持的字符有：0-9, a-z, A-Z, *, &, @, _"
    }]

    function submit() {
        if (!ThemeOpts.formValid(form))
            return
        if (txtNew.text !== txtConfirm.text) {
            MxGlobal.messageBox(wnd, "两次输入的密码不相同，请重新输入！", MxGlobal.AlertError)
            return
        }
        btnSubmit.enabled = false
        shield.show()
        wnd.modifyPWD(txtCurrent.text, txtConfirm.text)
    }

    width: 368
    height: 410
    borderLess: true
    captionHeight: 58
    resizeGipWidth: 0
    resizeGipHeight: 0
    showInTaskBar: false
    title: "修改密码"
    color: "transparent"
    flags: Qt.MSWindowsFixedSizeDialogHint | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
           | Qt.WindowMinimizeButtonHint | Qt.FramelessWindowHint

    onStateNotify: {
        if (id !== 1)
            return
        btnSubmit.enabled = true
        shield.hide()
        if (nRet !== 200) {
            MxGlobal.messageBox(wnd, oRet, MxGlobal.AlertError)
            return
        }
        MxGlobal.messageBox(wnd, "修改成功。", MxGlobal.AlertSuccess, true)
        wnd.close()
    }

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

    Column {
        id: form
        objectName: "form"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.topMargin: 15
        anchors.leftMargin: 30
        anchors.rightMargin: 30
        spacing: 26

        Row {
            width: parent.width
            Text {
                width: 90
                anchors.verticalCenter: parent.verticalCenter
                text: "当前密码："
                font.pixelSize: 16
                color: ThemeValues.colorGray700
            }
            MxTextBox {
                id: txtCurrent
                objectName: "txtCurrent"
                width: parent.width - 90
                colorType: ThemeValues.colorTypeInfo
                echoMode: TextInput.Password
                validations: wnd.pwdRule
                focus: true
            }
        }
        Row {
            width: parent.width
            Text {
                width: 90
                anchors.verticalCenter: parent.verticalCenter
                text: "新密码："
                font.pixelSize: 16
                color: ThemeValues.colorGray700
            }
            MxTextBox {
                id: txtNew
                objectName: "txtNew"
                width: parent.width - 90
                colorType: ThemeValues.colorTypeInfo
                echoMode: TextInput.Password
                validations: wnd.pwdRule
            }
        }
        Row {
            width: parent.width
            Text {
                width: 90
                anchors.verticalCenter: parent.verticalCenter
                text: "密码确认："
                font.pixelSize: 16
                color: ThemeValues.colorGray700
            }
            MxTextBox {
                id: txtConfirm
                objectName: "txtConfirm"
                width: parent.width - 90
                colorType: ThemeValues.colorTypeInfo
                echoMode: TextInput.Password
                validations: wnd.pwdRule
                onAccepted: wnd.submit()
            }
        }
        MxFAButton {
            id: btnSubmit
            objectName: "btnSubmit"
            width: 280
            anchors.horizontalCenter: parent.horizontalCenter
            text: "确认"
            colorStyle: ThemeValues.colorTypeInfo
            font.pixelSize: 16
            onClicked: wnd.submit()
        }
    }

    MxOptShield {
        id: shield
        showDelay: 300
    }
}
