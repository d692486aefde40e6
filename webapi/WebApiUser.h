#pragma once

#include "net/WebApiBase.h"
#include "webapi/ModifyPasswordParam.h"
#include "webapi/UserParam.h"

// Account operations; the only signed requests. Every URL has the prefix "api/v1/".
//
// | operation      | path                  | parts (then "sign")                                       | result             |
// |----------------|-----------------------|-----------------------------------------------------------|--------------------|
// | login          | user/login            | username password app_version device_id device_system     | UserLoginResult    |
// |                |                       | device_version device_name platform type pc_uuid          |                    |
// | reg            | user/register         | username password app_version device_id device_system     | UserRegisterResult |
// |                |                       | device_version device_name platform verify_code           |                    |
// | resetPassword  | user/forget/password  | as reg                                                    | MxJsonResult       |
// | sendSms        | user/sendsms          | mobile                                                    | MxJsonResult       |
// | modifyPassword | user/reset/password   | token password newpassword platform                       | MxJsonResult       |
//
// Refused (null, nothing sent): a null record, an empty mobile number, no token for modifyPassword.
class WebApiUser : public WebApiBase
{
    Q_OBJECT
public:
    explicit WebApiUser(QObject* context = nullptr, QObject* parent = nullptr);

    MxHttpRequest* login(const UserParam* param, Callback callback);
    MxHttpRequest* reg(const UserParam* param, Callback callback);
    MxHttpRequest* resetPassword(const UserParam* param, Callback callback);
    MxHttpRequest* sendSms(const QString& mobile, Callback callback);
    MxHttpRequest* modifyPassword(const ModifyPasswordParam* param, Callback callback);

    const QString urlLogin;
    const QString urlReg;
    const QString urlSendSms;
    const QString urlResetPassword;
    const QString urlModifyPassword;

private:
    // The device fields shared by sign-in, registration and reset, defaults applied.
    static void addDeviceParams(MxJsonParam& p, const UserParam& u);
    MxHttpRequest* postSigned(const QString& url, MxJsonParam& p, Callback callback);
    // Registration and reset: the device fields and the SMS code, signed.
    MxHttpRequest* postWithCode(const QString& url, const UserParam* param, Callback callback);
};
