/*
 * Parses the homework-assignment reply: it copies work_id from the data object, and leaves it
 * empty when that object is empty.
 */
#include "webapi/WebApiHomeworkerResult.h"

WebApiHomeworkerResult::WebApiHomeworkerResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void WebApiHomeworkerResult::deserializeContinue()
{
    const QJsonObject o = dataObject();
    if (o.isEmpty())
        return;
    work_id = jsonString(o, QStringLiteral("work_id"));
}
