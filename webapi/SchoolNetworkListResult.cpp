/*
 * Parses the video server list: one heap record of name and address per data array element, kept
 * in reply order and deleted by the destructor.
 */
#include "webapi/SchoolNetworkListResult.h"

SchoolNetworkListResult::SchoolNetworkListResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

SchoolNetworkListResult::~SchoolNetworkListResult()
{
    qDeleteAll(list);
}

void SchoolNetworkListResult::deserializeContinue()
{
    QJsonArray arr;
    // No array gives no records.
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new NetworkHostRecord;
        r->name = jsonString(o, QStringLiteral("name"));
        r->url = jsonString(o, QStringLiteral("url"));
        list.append(r);
    }
}
