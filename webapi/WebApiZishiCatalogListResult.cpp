/*
 * Parses the sub-topic reply into plain WebApiZishiCatalogListItem structs; since they are not
 * QObjects, the destructor deletes them itself.
 */
#include "webapi/WebApiZishiCatalogListResult.h"

WebApiZishiCatalogListResult::WebApiZishiCatalogListResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

WebApiZishiCatalogListResult::~WebApiZishiCatalogListResult()
{
    // Pointers taken from list become invalid once the result is destroyed.
    qDeleteAll(list);
}

void WebApiZishiCatalogListResult::deserializeContinue()
{
    QJsonArray arr;
    // When dataArray fails, list stays empty.
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new WebApiZishiCatalogListItem;
        r->sub_type = jsonString(o, QStringLiteral("sub_type"));
        r->sub_type_name = jsonString(o, QStringLiteral("sub_type_name"));
        list.append(r);
    }
}
