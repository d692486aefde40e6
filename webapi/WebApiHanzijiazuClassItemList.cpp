/*
 * Reads the lesson videos that dataList finds into WebApiHanzijiazuClassItem objects parented to
 * the result, so they are deleted together with it.
 */
#include "webapi/WebApiHanzijiazuClassItemList.h"

#include <QVariant>

WebApiHanzijiazuClassItemList::WebApiHanzijiazuClassItemList(QNetworkReply* reply, QObject* parent)
    : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void WebApiHanzijiazuClassItemList::deserializeContinue()
{
    QJsonArray arr;
    if (!dataList(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new WebApiHanzijiazuClassItem(this);
        r->id = jsonString(o, QStringLiteral("id"));
        r->class_type = jsonString(o, QStringLiteral("class_type"));
        r->directory_type = jsonString(o, QStringLiteral("directory_type"));
        r->directory_name = jsonString(o, QStringLiteral("directory_name"));
        r->url = jsonString(o, QStringLiteral("url"));
        r->cover_url = jsonString(o, QStringLiteral("cover_url"));
        r->title = jsonString(o, QStringLiteral("title"));
        r->set_name = jsonString(o, QStringLiteral("set_name"));
        // words is read as an array, turned into a variant list and then into a string list; a
        // missing or non-array value yields an empty list.
        r->words = QVariant(o.value(QLatin1String("words")).toArray().toVariantList()).toStringList();
        list.append(r);
    }
}
