import QtQuick 2.15
import QtQuick.Controls 2.15
import Tessaly.Cbe 1.0
import Themes 1.0

Item {
    id: view
    objectName: "loginView"
    property var wnd
    property var shield
    width: 378
    height: 478

    function setBusy(b) {
        btnLogin.enabled = !b
        linkRegister.enabled = !b
        linkForgot.enabled = !b
    }

    function materialIndex() {
        var list = MxGlobal.materials
        var cur = MxGlobal.material
        if (!list || !cur)
            return -1
        for (var i = 0; i < list.length; ++i) {
            if (list[i].vid === cur.vid)
                return i
        }
        return -1
    }

    function doLogin() {
        if (!ThemeOpts.formValid(form))
            return
        if (cbMaterial.currentIndex < 0) {
            MxGlobal.messageBox(wnd, "请选择一个教材！", MxGlobal.AlertError)
            return
        }
        setBusy(true)
        wnd.loginName = tbName.text
        wnd.loginPWD = tbPWD.text
        wnd.rememberPWD = cbRemember.checked
        wnd.materialVID = MxGlobal.materials[cbMaterial.currentIndex].vid
        wnd.userLogin()
        shield.show()
    }

    Connections {
        target: view.wnd
        function onStateNotify(t, c, m) {
            if (t !== view.wnd.loginNotify)
                return
            view.shield.hide()
            view.setBusy(false)
            if (c !== 0) {
                MxGlobal.messageBox(view.wnd, m, MxGlobal.AlertError)
                return
            }
            view.wnd.openMain()
        }
    }

    Text {
        id: caption
        anchors.horizontalCenter: parent.horizontalCenter
        y: 24
        text: "欢迎登录"
        font.pixelSize: 26
        font.bold: true
        color: "#3cb07e"
    }

    Column {
        id: form
        objectName: "loginForm"
        anchors.top: caption.bottom
        anchors.topMargin: 28
        x: 30
        width: parent.width - 60
        spacing: 16

        MxTextBox {
            id: tbName
            objectName: "tbLoginName"
            width: parent.width
            placeholderText: "请输入登录手机号码"
            text: MxGlobal.userInfo.loginName
            validations: [wnd.mobileRule]
        }
        MxTextBox {
            id: tbPWD
            objectName: "tbLoginPWD"
            width: parent.width
            placeholderText: "请输入登录密码"
            echoMode: TextInput.Password
            text: MxGlobal.userInfo.loginPWD
            validations: [wnd.pwdRule]
        }
        Row {
            width: parent.width
            spacing: 10
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "教材"
                font.pixelSize: 16
                color: "#495057"
            }
            MxComboBox {
                id: cbMaterial
                objectName: "cbMaterial"
                width: parent.width - 50
                model: MxGlobal.materials
                textRole: "vname"
                maxDropdownHeight: 200
                currentIndex: view.materialIndex()
            }
        }
        Item {
            width: parent.width
            height: 32
            MxCheckbox {
                id: cbRemember
                objectName: "cbRememberPWD"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "记住密码"
                checked: MxGlobal.userInfo.rememberPWD
            }
            MxImageButton {
                objectName: "btnOsk"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                imageNormal: wnd.imgBase + "Buttons/osk_keyboarde.png"
                imageHover: wnd.imgBase + "Buttons/osk_keyboarde_h.png"
                onClicked: {
                    var notice = wnd.openOks()
                    if (notice !== "")
                        ThemeOpts.alertNotify(view, notice, 2500)
                }
            }
        }
        MxFAButton {
            id: btnLogin
            objectName: "btnLogin"
            width: parent.width
            text: "确认登录"
            colorStyle: ThemeValues.colorTypeTSYGreen
            onClicked: view.doLogin()
        }
        Item {
            width: parent.width
            height: 30
            MxLinkButton {
                id: linkRegister
                objectName: "linkRegister"
                anchors.left: parent.left
                text: "立即注册"
                onClicked: wnd.changeView("register")
            }
            MxLinkButton {
                id: linkForgot
                objectName: "linkForgot"
                anchors.right: parent.right
                text: "找回密码"
                onClicked: wnd.changeView("forgot")
            }
        }
    }
}
