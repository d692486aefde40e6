/*
 * Reads the newly created class from the reply's data object into banji and then marks hasClass.
 */
#include "webapi/WebApiCreateClassResult.h"

WebApiCreateClassResult::WebApiCreateClassResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void WebApiCreateClassResult::deserializeContinue()
{
    const QJsonObject o = dataObject();
    // An empty data object returns early, so hasClass stays false and banji keeps its defaults.
    if (o.isEmpty())
        return;
    banji.bid = jsonString(o, QStringLiteral("bid"));
    banji.banji_name = jsonString(o, QStringLiteral("banji_name"));
    banji.banji_code = jsonString(o, QStringLiteral("banji_code"));
    banji.school_code = jsonString(o, QStringLiteral("school_code"));
    banji.school_name = jsonString(o, QStringLiteral("school_name"));
    hasClass = true;
}
