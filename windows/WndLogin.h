/*
 * Declares the sign-in window's QML interface: five form properties with change signals, four
 * constant action ids, and the actions that send requests. Results go back through stateNotify,
 * tagged with the id of the action that produced them.
 */
#pragma once

#include <QString>

#include "quick/MxQuickWindow.h"

class MxQmlGlobalVar;
class WebApiUser;

// Sign-in window: sign-in, registration and password reset with an SMS code.
class WndLogin : public MxQuickWindow
{
    Q_OBJECT
    Q_PROPERTY(int loginNotify READ loginNotify CONSTANT)
    Q_PROPERTY(int registerNotify READ registerNotify CONSTANT)
    Q_PROPERTY(int forgotPWDNotify READ forgotPWDNotify CONSTANT)
    Q_PROPERTY(int sendSMSNotify READ sendSMSNotify CONSTANT)
    Q_PROPERTY(QString loginName READ loginName WRITE setLoginName NOTIFY loginNameChanged)
    Q_PROPERTY(QString loginPWD READ loginPWD WRITE setLoginPWD NOTIFY loginPWDChanged)
    Q_PROPERTY(bool rememberPWD READ rememberPWD WRITE setRememberPWD NOTIFY rememberPWDChanged)
    Q_PROPERTY(QString materialVID READ materialVID WRITE setMaterialVID NOTIFY materialVIDChanged)
    Q_PROPERTY(QString smsCode READ smsCode WRITE setSmsCode NOTIFY smsCodeChanged)

public:
    explicit WndLogin(QWindow* parent = nullptr);
    ~WndLogin() override;

    // These ids are stateNotify's first argument, so QML can tell which action a notice belongs
    // to: 1 sign-in, 2 register, 3 reset, 100 SMS.
    int loginNotify() const { return 1; }
    int registerNotify() const { return 2; }
    int forgotPWDNotify() const { return 3; }
    int sendSMSNotify() const { return 100; }

    QString loginName() const { return m_loginName; }
    QString loginPWD() const { return m_loginPWD; }
    bool rememberPWD() const { return m_rememberPWD; }
    QString materialVID() const { return m_materialVID; }
    QString smsCode() const { return m_smsCode; }
    // Each setter emits its signal only when the value actually changes.
    void setLoginName(const QString& v);
    void setLoginPWD(const QString& v);
    void setRememberPWD(bool v);
    void setMaterialVID(const QString& v);
    void setSmsCode(const QString& v);

    // Sends loginName and loginPWD; on success the account is saved and the material selected.
    Q_INVOKABLE void userLogin();
    // Asks for an SMS code for mobile; the code is later set through smsCode.
    Q_INVOKABLE void sendSMS(const QString& mobile);
    Q_INVOKABLE void userRegister();
    Q_INVOKABLE void forgotPWD();
    Q_INVOKABLE void openMain();
    // Starts the desktop's on-screen keyboard; returns an empty text, or a notice when none is installed.
    Q_INVOKABLE QString openOks();

    // Candidates for the on-screen keyboard, first found wins.
    static QStringList oskPrograms();

signals:
    void loginNameChanged();
    void loginPWDChanged();
    void rememberPWDChanged();
    void materialVIDChanged();
    void smsCodeChanged();

private:
    // Shared object from MxQmlGlobalVar::instance, not owned by the window.
    MxQmlGlobalVar* m_global = nullptr;
    // Owned by the window through Qt parenting.
    WebApiUser* m_api = nullptr;
    QString m_loginName;
    // Held as plain text and copied into UserInfo on a successful sign-in.
    QString m_loginPWD;
    // Passed to saveUserInfo to decide whether the password is stored.
    bool m_rememberPWD = false;
    // Applied through setMaterial only after a successful sign-in.
    QString m_materialVID;
    // Sent as verify_code by registration and password reset.
    QString m_smsCode;
};
