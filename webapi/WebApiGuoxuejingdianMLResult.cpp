/*
 * Parses the topic array into WebApiGuoxuejingdianMLListItem objects parented to the result, so Qt
 * deletes them with it and no destructor is needed.
 */
#include "webapi/WebApiGuoxuejingdianMLResult.h"

WebApiGuoxuejingdianMLResult::WebApiGuoxuejingdianMLResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void WebApiGuoxuejingdianMLResult::deserializeContinue()
{
    QJsonArray arr;
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new WebApiGuoxuejingdianMLListItem(this);
        r->id = jsonInt(o, QStringLiteral("id"));
        r->type = jsonString(o, QStringLiteral("type"));
        r->name = jsonString(o, QStringLiteral("name"));
        r->sort = jsonInt(o, QStringLiteral("sort"));
        // is_top is compared as text: a string "1" sets it, while a missing key or JSON true gives
        // false.
        r->is_top = o.value(QLatin1String("is_top")).toVariant().toString() == QLatin1String("1");
        list.append(r);
    }
}
