/*
 * Parses the sign-in reply's data object into the token, the user fields and school_cache; an
 * empty object leaves every field at its default.
 */
#include "webapi/UserLoginResult.h"

UserLoginResult::UserLoginResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void UserLoginResult::deserializeContinue()
{
    const QJsonObject o = dataObject();
    if (o.isEmpty())
        return;
    login_token = jsonString(o, QStringLiteral("login_token"));
    uid = jsonString(o, QStringLiteral("uid"));
    avatar = jsonString(o, QStringLiteral("avatar"));
    nickname = jsonString(o, QStringLiteral("nickname"));
    school_cache = jsonInt(o, QStringLiteral("school_cache"));
}
