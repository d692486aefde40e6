/*
 * Fills list with one WebApiHanzijiazuClass per element that dataList finds, each parented to the
 * result so Qt deletes them with it.
 */
#include "webapi/WebApiHanzijiazuClassList.h"

WebApiHanzijiazuClassList::WebApiHanzijiazuClassList(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void WebApiHanzijiazuClassList::deserializeContinue()
{
    QJsonArray arr;
    // If dataList finds no list, nothing is added.
    if (!dataList(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new WebApiHanzijiazuClass(this);
        r->id = jsonString(o, QStringLiteral("id"));
        r->type = jsonString(o, QStringLiteral("type"));
        r->name = jsonString(o, QStringLiteral("name"));
        r->banner = jsonString(o, QStringLiteral("banner"));
        r->family_name = jsonString(o, QStringLiteral("family_name"));
        list.append(r);
    }
}
