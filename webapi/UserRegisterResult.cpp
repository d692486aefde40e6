/*
 * Reads the uid, the username and the login token from the registration reply's data object; with
 * an empty object they all stay empty.
 */
#include "webapi/UserRegisterResult.h"

UserRegisterResult::UserRegisterResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void UserRegisterResult::deserializeContinue()
{
    const QJsonObject o = dataObject();
    if (o.isEmpty())
        return;
    uid = jsonString(o, QStringLiteral("uid"));
    username = jsonString(o, QStringLiteral("username"));
    login_token = jsonString(o, QStringLiteral("login_token"));
}
