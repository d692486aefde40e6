/*
 * Backs the QML sign-in window. QML writes the form properties, calls one of the Q_INVOKABLE
 * actions, and learns the outcome through stateNotify with the action's id, a code and a message.
 * Each action sends a WebApiUser request; its callback parses the reply first and then checks
 * through a QPointer that the window still exists. A successful sign-in copies the account into
 * the shared UserInfo, saves it, selects the chosen material and reports 0; openMain then opens
 * the main window and closes this one.
 */
#include "windows/WndLogin.h"

#include <QPointer>
#include <QStandardPaths>

#include "app/MxQmlGlobalVar.h"
#include "app/UserInfo.h"
#include "net/MxJsonResult.h"
#include "webapi/UserLoginResult.h"
#include "webapi/UserParam.h"
#include "webapi/UserRegisterResult.h"
#include "webapi/WebApiUser.h"
#include "windows/WndProcessActions.h"

namespace {
// Used when the sign-in reply carries an empty avatar.
const char kDefaultAvatar[] = "qrc:/Resources/Themes/Images/Icons/BanjiMgr/icon_teacher_HeadImg.png";
}

WndLogin::WndLogin(QWindow* parent)
    : MxQuickWindow(parent)
    , m_global(MxQmlGlobalVar::instance())
{
    // The window is both context and parent, so the API object is deleted with it.
    m_api = new WebApiUser(this, this);
}

WndLogin::~WndLogin() = default;

void WndLogin::setLoginName(const QString& v)
{
    // Equal values return early so bindings are not notified again; the other setters follow the
    // same rule.
    if (v == m_loginName)
        return;
    m_loginName = v;
    emit loginNameChanged();
}

void WndLogin::setLoginPWD(const QString& v)
{
    if (v == m_loginPWD)
        return;
    m_loginPWD = v;
    emit loginPWDChanged();
}

void WndLogin::setRememberPWD(bool v)
{
    if (v == m_rememberPWD)
        return;
    m_rememberPWD = v;
    emit rememberPWDChanged();
}

void WndLogin::setMaterialVID(const QString& v)
{
    if (v == m_materialVID)
        return;
    m_materialVID = v;
    emit materialVIDChanged();
}

void WndLogin::setSmsCode(const QString& v)
{
    if (v == m_smsCode)
        return;
    m_smsCode = v;
    emit smsCodeChanged();
}

void WndLogin::userLogin()
{
    UserParam param;
    param.username = m_loginName;
    param.password = m_loginPWD;
    // The QPointer turns null if the window is destroyed before the reply arrives, so the callback
    // never touches a deleted window.
    QPointer<WndLogin> self(this);
    MxHttpRequest* req = m_api->login(&param, [self](QObject*, QNetworkReply* reply) {
        // Parsed before the window check, so the reply is read even when nobody is left to notify.
        UserLoginResult result(reply);
        if (!self)
            return;
        // Any code other than 200 goes to QML unchanged, with the server's message.
        if (result.code != 200) {
            emit self->stateNotify(self->loginNotify(), result.code, result.msg);
            return;
        }
        UserInfo* user = self->m_global->userInfo();
        user->setLoginName(self->m_loginName);
        user->setLoginPWD(self->m_loginPWD);
        user->setUserId(result.uid);
        user->setToken(result.login_token);
        // An empty avatar from the server falls back to the bundled teacher image.
        user->setUserAvatar(result.avatar.isEmpty() ? QString::fromLatin1(kDefaultAvatar) : result.avatar);
        user->setUserNickname(result.nickname);
        user->setVideoCache(result.school_cache);
        // saveUserInfo returns -1 or -2 when the name or the password cannot be saved; both reach
        // QML as code -1, each with its own message.
        const int saved = self->m_global->saveUserInfo(self->m_rememberPWD);
        if (saved == -1) {
            emit self->stateNotify(self->loginNotify(), -1, QStringLiteral("无法保存登录名！"));
            return;
        }
        if (saved == -2) {
            emit self->stateNotify(self->loginNotify(), -1, QStringLiteral("无法保存登录密码！"));
            return;
        }
        // The material is set only after the account has been saved.
        self->m_global->setMaterial(self->m_materialVID);
        // Success is code 0 with 0 as the message; the other actions send an empty QVariant
        // instead.
        emit self->stateNotify(self->loginNotify(), 0, 0);
    });
    // A null request is reported at once as -1 with its own message.
    if (!req)
        emit stateNotify(loginNotify(), -1, QStringLiteral("无法发送登录请求！"));
}

void WndLogin::sendSMS(const QString& mobile)
{
    QPointer<WndLogin> self(this);
    MxHttpRequest* req = m_api->sendSms(mobile, [self](QObject*, QNetworkReply* reply) {
        MxJsonResult result(reply);
        if (!self)
            return;
        if (result.code == 200)
            emit self->stateNotify(self->sendSMSNotify(), 0, QVariant());
        else
            emit self->stateNotify(self->sendSMSNotify(), result.code, result.msg);
    });
    // Here a null request is shown to the user as a badly formed phone number.
    if (!req)
        emit stateNotify(sendSMSNotify(), -1, QStringLiteral("请输入正确的手机号码！"));
}

void WndLogin::userRegister()
{
    UserParam param;
    param.username = m_loginName;
    param.password = m_loginPWD;
    // Registration needs the SMS code as well as the name and password.
    param.verify_code = m_smsCode;
    QPointer<WndLogin> self(this);
    MxHttpRequest* req = m_api->reg(&param, [self](QObject*, QNetworkReply* reply) {
        UserRegisterResult result(reply);
        if (!self)
            return;
        if (result.code == 200)
            emit self->stateNotify(self->registerNotify(), 0, QVariant());
        else
            emit self->stateNotify(self->registerNotify(), result.code, result.msg);
    });
    if (!req)
        emit stateNotify(registerNotify(), -1, QStringLiteral("无法发送注册请求！"));
}

void WndLogin::forgotPWD()
{
    UserParam param;
    param.username = m_loginName;
    // The password in the form is sent as the one to set, checked by the SMS code.
    param.password = m_loginPWD;
    param.verify_code = m_smsCode;
    QPointer<WndLogin> self(this);
    MxHttpRequest* req = m_api->resetPassword(&param, [self](QObject*, QNetworkReply* reply) {
        MxJsonResult result(reply);
        if (!self)
            return;
        if (result.code == 200)
            emit self->stateNotify(self->forgotPWDNotify(), 0, QVariant());
        else
            emit self->stateNotify(self->forgotPWDNotify(), result.code, result.msg);
    });
    if (!req)
        emit stateNotify(forgotPWDNotify(), -1, QStringLiteral("无法发送修改密码请求！"));
}

void WndLogin::openMain()
{
    // Course video switches are loaded before the main window starts.
    if (m_global)
        m_global->loadCourseVideoSwitches();
    // The main window is opened first and this one closed after it.
    openWnd(QStringLiteral("qrc:/Windows/WndMain.qml"), nullptr, true);
    close();
}

QStringList WndLogin::oskPrograms()
{
    return {QStringLiteral("onboard"), QStringLiteral("florence"), QStringLiteral("matchbox-keyboard")};
}

// Tries the candidates in order: a program that is not found, or found but not started, moves on
// to the next; the first successful start returns an empty text.
QString WndLogin::openOks()
{
    for (const QString& name : oskPrograms()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (path.isEmpty())
            continue;
        if (WndProcessActions::startDetached(path, {}))
            return QString();
    }
    return QStringLiteral("本机未安装屏幕键盘（例如 onboard），无法打开。");
}
