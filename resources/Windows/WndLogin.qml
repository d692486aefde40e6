import QtQuick 2.15
import QtQuick.Controls 2.15
import Tessaly.Cbe 1.0
import Themes 1.0

CWndLogin {
    id: wnd
    objectName: "wndLogin"
    width: 902
    height: 652
    borderLess: true
    captionHeight: 100
    borderlessWndWidth: 902
    borderlessWndHeight: 652
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowMinimizeButtonHint | Qt.MSWindowsFixedSizeDialogHint
    color: "#45b77c"
    title: MxGlobal.appName

    readonly property string imgBase: "qrc:/Resources/Themes/Images/"
    // Password rule shared by the three views.
    readonly property var pwdRule: ({ type: "regex", r: /^[\da-zA-Z\*&@_]{6,20}$/,
                                      e: "请输入 6-20 个字符的登录密码！\n支持的字符有：0-9, a-z, A-Z, *, &, @, _" })
    readonly property var mobileRule: ({ type: "regex", r: /^[1]{1}[3456789]{1}\d{9}$/, e: "请输入正确的手机号码！" })
    readonly property var smsRule: ({ type: "regex", r: /^\d{4,8}$/, e: "请输入 4-8 个数字验证码！" })

    property var views: ({})
    // The sub-views have properties named like these ids; hand them over under other names.
    readonly property var loginWindow: wnd

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: "#45b77c"
        Image {
            anchors.fill: parent
            anchors.margins: 1
            source: wnd.imgBase + "WindowBG/wnd_login_01.png"
            fillMode: Image.PreserveAspectCrop
        }
    }

    StackView {
        id: body
        objectName: "loginStack"
        x: 272
        y: 106
        width: 378
        height: 478
        clip: true
        pushEnter: null
        pushExit: null
        popEnter: null
        popExit: null
    }

    Component {
        id: cmpLogin
        WndLogin_Login { wnd: loginWindow; shield: optShield }
    }
    Component {
        id: cmpRegister
        WndLogin_Register { wnd: loginWindow; shield: optShield }
    }
    Component {
        id: cmpForgot
        WndLogin_Forgot { wnd: loginWindow; shield: optShield }
    }

    // Each view is made once and then reused.
    function changeView(name) {
        var v = views[name]
        if (v) {
            if (body.find(function(item) { return item === v }) !== null) {
                body.pop(v)
                return
            }
            body.push(v)
            return
        }
        var cmp = name === "register" ? cmpRegister : (name === "forgot" ? cmpForgot : cmpLogin)
        v = cmp.createObject(null)
        views[name] = v
        body.push(v)
    }

    MxOptShield {
        id: optShield
        objectName: "loginShield"
        anchors.fill: parent
    }

    MxImageButton {
        objectName: "btnLoginClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        width: 34
        height: 34
        ToolTip.visible: hovered
        ToolTip.text: "关闭窗口"
        imageNormal: wnd.imgBase + "Buttons/btn_close_001.png"
        imageHover: wnd.imgBase + "Buttons/btn_close_001_pressed.png"
        MxWindow.hitTestVisible: true
        onClicked: wnd.close()
    }

    Component.onCompleted: changeView("login")
}
