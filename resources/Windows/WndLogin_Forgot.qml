import QtQuick 2.15
import QtQuick.Controls 2.15
import Tessaly.Cbe 1.0
import Themes 1.0

Item {
    id: view
    objectName: "forgotView"
    property var wnd
    property var shield
    width: 378
    height: 478

    function setBusy(b) {
        btnSubmit.enabled = !b
        linkLogin.enabled = !b
        smsButton.enabled = !b
    }

    function submit() {
        if (!ThemeOpts.formValid(form))
            return
        wnd.loginName = tbName.text
        wnd.loginPWD = tbPWD.text
        wnd.smsCode = tbCode.text
        setBusy(true)
        shield.show()
        wnd.forgotPWD()
    }

    function requestSms() {
        if (!ThemeOpts.formValid(nameBox))
            return
        if (smsButton.coolingDown)
            return
        setBusy(true)
        shield.show()
        wnd.sendSMS(tbName.text)
    }

    Connections {
        target: view.wnd
        function onStateNotify(t, c, m) {
            if (view.StackView.status !== StackView.Active)
                return
            if (t === view.wnd.sendSMSNotify) {
                view.shield.hide()
                view.setBusy(false)
                if (c !== 0) {
                    MxGlobal.messageBox(view.wnd, m, MxGlobal.AlertError)
                    return
                }
                smsButton.startCoolDown()
            } else if (t === view.wnd.forgotPWDNotify) {
                view.shield.hide()
                view.setBusy(false)
                if (c !== 0) {
                    MxGlobal.messageBox(view.wnd, m, MxGlobal.AlertError)
                    return
                }
                MxGlobal.messageBox(view.wnd, "修改成功，请继续登录。", MxGlobal.AlertSuccess)
                view.wnd.changeView("login")
            }
        }
    }

    Text {
        id: caption
        anchors.horizontalCenter: parent.horizontalCenter
        y: 24
        text: "忘记密码"
        font.pixelSize: 26
        font.bold: true
        color: "#3cb07e"
    }

    Column {
        id: form
        objectName: "forgotForm"
        anchors.top: caption.bottom
        anchors.topMargin: 28
        x: 30
        width: parent.width - 60
        spacing: 16

        Item {
            id: nameBox
            width: parent.width
            height: tbName.height
            MxTextBox {
                id: tbName
                objectName: "tbForgotName"
                width: parent.width
                placeholderText: "请输入登录手机号码"
                validations: [wnd.mobileRule]
            }
        }
        Row {
            width: parent.width
            spacing: 10
            MxTextBox {
                id: tbCode
                objectName: "tbForgotCode"
                width: parent.width - smsButton.width - 10
                placeholderText: "验证码"
                validations: [wnd.smsRule]
            }
            WndLogin_SmsButton {
                id: smsButton
                objectName: "smsForgot"
                buttonName: "btnForgotSms"
                height: tbCode.height
                onRequested: view.requestSms()
            }
        }
        MxTextBox {
            id: tbPWD
            objectName: "tbForgotPWD"
            width: parent.width
            placeholderText: "密码"
            echoMode: TextInput.Password
            validations: [wnd.pwdRule]
        }
        MxFAButton {
            id: btnSubmit
            objectName: "btnForgotSubmit"
            width: parent.width
            text: "确认修改"
            colorStyle: ThemeValues.colorTypeTSYGreen
            onClicked: view.submit()
        }
        Item {
            width: parent.width
            height: 30
            MxLinkButton {
                id: linkLogin
                objectName: "linkForgotLogin"
                anchors.right: parent.right
                text: "立即登录"
                onClicked: wnd.changeView("login")
            }
        }
    }
}
