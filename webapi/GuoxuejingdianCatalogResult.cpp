/*
 * Parses a work's catalogue: each element of the data array becomes one heap section record, kept
 * in reply order so that rows sharing an outline stay as sent; the destructor frees them.
 */
#include "webapi/GuoxuejingdianCatalogResult.h"

GuoxuejingdianCatalogResult::GuoxuejingdianCatalogResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

GuoxuejingdianCatalogResult::~GuoxuejingdianCatalogResult()
{
    qDeleteAll(list);
}

void GuoxuejingdianCatalogResult::deserializeContinue()
{
    QJsonArray arr;
    // Anything but an array leaves the list empty and allocates nothing.
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new GuoxuejingdianCatalogItem;
        r->id = jsonInt(o, QStringLiteral("id"));
        r->total = jsonString(o, QStringLiteral("total"));
        r->outline = jsonString(o, QStringLiteral("outline"));
        r->section = jsonString(o, QStringLiteral("section"));
        r->path = jsonString(o, QStringLiteral("path"));
        list.append(r);
    }
}
