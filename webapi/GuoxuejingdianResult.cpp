/*
 * Parses the list of classic works: one heap record per data array element, in reply order, with
 * every field read as a string, id included; the destructor deletes the records.
 */
#include "webapi/GuoxuejingdianResult.h"

GuoxuejingdianResult::GuoxuejingdianResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

GuoxuejingdianResult::~GuoxuejingdianResult()
{
    qDeleteAll(list);
}

void GuoxuejingdianResult::deserializeContinue()
{
    QJsonArray arr;
    // When dataArray fails the list stays empty.
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new GuoxuejingdianItem;
        r->id = jsonString(o, QStringLiteral("id"));
        r->name = jsonString(o, QStringLiteral("name"));
        r->author = jsonString(o, QStringLiteral("author"));
        r->created = jsonString(o, QStringLiteral("created"));
        r->remark = jsonString(o, QStringLiteral("remark"));
        list.append(r);
    }
}
