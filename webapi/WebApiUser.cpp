/*
 * Builds the signed account requests. addDeviceParams fills the shared user and device fields with
 * fallbacks, the caller appends the fields specific to its operation, and postSigned then appends
 * a sign over everything added so far before postParam sends. reg and resetPassword share
 * postWithCode, while login adds type and pc_uuid instead of a code. Every refusal happens before
 * any field is built.
 */
#include "webapi/WebApiUser.h"

#include "net/MxHttpRequest.h"
#include "net/MxJsonParam.h"
#include "net/Toolset.h"

WebApiUser::WebApiUser(QObject* context, QObject* parent)
    : WebApiBase(context, parent)
    , urlLogin(makeUrl(PrefixApiV1, QStringLiteral("%1%2user/login")))
    , urlReg(makeUrl(PrefixApiV1, QStringLiteral("%1%2user/register")))
    , urlSendSms(makeUrl(PrefixApiV1, QStringLiteral("%1%2user/sendsms")))
    , urlResetPassword(makeUrl(PrefixApiV1, QStringLiteral("%1%2user/forget/password")))
    , urlModifyPassword(makeUrl(PrefixApiV1, QStringLiteral("%1%2user/reset/password")))
{
}

void WebApiUser::addDeviceParams(MxJsonParam& p, const UserParam& u)
{
    // The OS name is looked up only when device_system or device_version is empty, and it then
    // stands in for whichever is empty.
    const QString os = (u.device_system.isEmpty() || u.device_version.isEmpty()) ? Toolset::osName() : QString();
    p.addParam(QStringLiteral("username"), u.username);
    p.addParam(QStringLiteral("password"), u.password);
    // app_version and device_name fall back to a single space rather than an empty value.
    p.addParam(QStringLiteral("app_version"), orDefault(u.app_version, QStringLiteral(" ")));
    // device_id falls back to Toolset::installUuid(), the same value that login sends as pc_uuid.
    p.addParam(QStringLiteral("device_id"), u.device_id.isEmpty() ? Toolset::installUuid() : u.device_id);
    p.addParam(QStringLiteral("device_system"), orDefault(u.device_system, os));
    p.addParam(QStringLiteral("device_version"), orDefault(u.device_version, os));
    p.addParam(QStringLiteral("device_name"), orDefault(u.device_name, QStringLiteral(" ")));
    p.addParam(QStringLiteral("platform"), orDefault(u.platform, QStringLiteral("1")));
}

MxHttpRequest* WebApiUser::postSigned(const QString& url, MxJsonParam& p, Callback callback)
{
    // This changes the caller's MxJsonParam. The sign covers only the parameters present at this
    // moment, so it must be the last field added; a field added after this call would not be
    // covered by it.
    p.addParam(QStringLiteral("sign"), Toolset::sign(p.params()));
    return postParam(url, p, std::move(callback));
}

MxHttpRequest* WebApiUser::login(const UserParam* param, Callback callback)
{
    if (!param)
        return nullptr;
    MxJsonParam p;
    addDeviceParams(p, *param);
    p.addParam(QStringLiteral("type"), orDefault(param->type, QStringLiteral("1")));
    // pc_uuid is always the install id, even when the record supplies its own device_id.
    p.addParam(QStringLiteral("pc_uuid"), Toolset::installUuid());
    return postSigned(urlLogin, p, std::move(callback));
}

MxHttpRequest* WebApiUser::postWithCode(const QString& url, const UserParam* param, Callback callback)
{
    if (!param)
        return nullptr;
    MxJsonParam p;
    addDeviceParams(p, *param);
    p.addParam(QStringLiteral("verify_code"), param->verify_code);
    return postSigned(url, p, std::move(callback));
}

MxHttpRequest* WebApiUser::reg(const UserParam* param, Callback callback)
{
    return postWithCode(urlReg, param, std::move(callback));
}

MxHttpRequest* WebApiUser::resetPassword(const UserParam* param, Callback callback)
{
    return postWithCode(urlResetPassword, param, std::move(callback));
}

MxHttpRequest* WebApiUser::sendSms(const QString& mobile, Callback callback)
{
    // An empty number is refused before signing, and no other check is made on the number.
    if (mobile.isEmpty())
        return nullptr;
    MxJsonParam p;
    p.addParam(QStringLiteral("mobile"), mobile);
    return postSigned(urlSendSms, p, std::move(callback));
}

MxHttpRequest* WebApiUser::modifyPassword(const ModifyPasswordParam* param, Callback callback)
{
    if (!param)
        return nullptr;
    // token() resolves the record's token under the token rule. If that yields nothing, the call
    // returns null and nothing is sent.
    const QString t = token(param->token);
    if (t.isEmpty())
        return nullptr;
    MxJsonParam p;
    p.addParam(QStringLiteral("token"), t);
    p.addParam(QStringLiteral("password"), param->password);
    p.addParam(QStringLiteral("newpassword"), param->newpassword);
    // Unlike sign-in and registration, no device fields are sent here.
    p.addParam(QStringLiteral("platform"), orDefault(param->platform, QStringLiteral("1")));
    return postSigned(urlModifyPassword, p, std::move(callback));
}
