/*
 * Parses a radical-list reply. The constructor deserializes only when given a reply, and this
 * class's deserializeContinue turns each element of the data array into a
 * WebApiYingbiBushouListItem whose parent is the result.
 */
#include "webapi/WebApiYingbiBushouListResult.h"

WebApiYingbiBushouListResult::WebApiYingbiBushouListResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void WebApiYingbiBushouListResult::deserializeContinue()
{
    QJsonArray arr;
    // When dataArray fails, list is left as it was.
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        // A non-object element becomes an empty object, so it still adds a record.
        const QJsonObject o = v.toObject();
        auto* r = new WebApiYingbiBushouListItem(this);
        r->catalogname = jsonString(o, QStringLiteral("catalogname"));
        r->medianame = jsonString(o, QStringLiteral("medianame"));
        r->paths = jsonString(o, QStringLiteral("paths"));
        r->fenbi_url = jsonString(o, QStringLiteral("fenbi_url"));
        r->bs_img = jsonString(o, QStringLiteral("bs_img"));
        list.append(r);
    }
}
