/*
 * Turns the class-list reply into heap records: deserializeContinue makes one WebApiClassListItem
 * per array element and appends it to list, and the destructor deletes them all, so pointers taken
 * from list are valid only while the result lives.
 */
#include "webapi/WebApiClassListResult.h"

WebApiClassListResult::WebApiClassListResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

WebApiClassListResult::~WebApiClassListResult()
{
    qDeleteAll(list);
}

void WebApiClassListResult::deserializeContinue()
{
    QJsonArray arr;
    // Without a data array, list stays empty.
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new WebApiClassListItem;
        r->bid = jsonString(o, QStringLiteral("bid"));
        r->banji_code = jsonString(o, QStringLiteral("banji_code"));
        r->banji_name = jsonString(o, QStringLiteral("banji_name"));
        r->grade_id = jsonString(o, QStringLiteral("grade_id"));
        r->classid = jsonString(o, QStringLiteral("classid"));
        r->school_code = jsonString(o, QStringLiteral("school_code"));
        r->school_name = jsonString(o, QStringLiteral("school_name"));
        r->count = jsonInt(o, QStringLiteral("count"));
        list.append(r);
    }
}
