/*
 * Copies the six show switches from the reply's data object; deserializing runs from the
 * constructor only when a reply is given.
 */
#include "webapi/WebApiCourseVideoTypeResult.h"

WebApiCourseVideoTypeResult::WebApiCourseVideoTypeResult(QNetworkReply* reply, QObject* parent)
    : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void WebApiCourseVideoTypeResult::deserializeContinue()
{
    const QJsonObject o = dataObject();
    // An empty data object leaves every switch at 0.
    if (o.isEmpty())
        return;
    is_maobi_show = jsonInt(o, QStringLiteral("is_maobi_show"));
    is_qianbi_show = jsonInt(o, QStringLiteral("is_qianbi_show"));
    is_gangbi_show = jsonInt(o, QStringLiteral("is_gangbi_show"));
    is_fenbi_show = jsonInt(o, QStringLiteral("is_fenbi_show"));
    is_tessaly_show = jsonInt(o, QStringLiteral("is_tessaly_show"));
    is_shufa_show = jsonInt(o, QStringLiteral("is_shufa_show"));
}
