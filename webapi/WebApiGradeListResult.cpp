/*
 * Parses the grade array into heap WebApiGradeListItem records, one per element in reply order;
 * the destructor deletes them with qDeleteAll.
 */
#include "webapi/WebApiGradeListResult.h"

WebApiGradeListResult::WebApiGradeListResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

WebApiGradeListResult::~WebApiGradeListResult()
{
    qDeleteAll(list);
}

void WebApiGradeListResult::deserializeContinue()
{
    QJsonArray arr;
    // Without a data array the list stays empty.
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new WebApiGradeListItem;
        r->id = jsonString(o, QStringLiteral("id"));
        r->grade_name = jsonString(o, QStringLiteral("grade_name"));
        list.append(r);
    }
}
