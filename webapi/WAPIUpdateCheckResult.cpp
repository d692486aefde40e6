/*
 * Parses the update check reply's data object into text fields plus the version_code and is_force
 * numbers.
 */
#include "webapi/WAPIUpdateCheckResult.h"

#include <QVariant>

WAPIUpdateCheckResult::WAPIUpdateCheckResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void WAPIUpdateCheckResult::deserializeContinue()
{
    const QJsonObject o = dataObject();
    if (o.isEmpty())
        return;
    // Going through QVariant makes numeric JSON values yield text, so 12 becomes "12"; a missing
    // key gives an empty string.
    auto text = [&o](const char* key) { return o.value(QLatin1String(key)).toVariant().toString(); };
    id = text("id");
    name = text("name");
    type = text("type");
    content = text("content");
    url = text("url");
    version = text("version");
    version_code = jsonInt(o, QStringLiteral("version_code"));
    is_force = jsonInt(o, QStringLiteral("is_force"));
    created_time = text("created_time");
}
