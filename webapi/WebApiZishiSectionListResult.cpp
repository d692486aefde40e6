/*
 * Parses the section reply into plain WebApiZishiSectionListItem structs holding a url and a
 * medianame, deleted by the destructor.
 */
#include "webapi/WebApiZishiSectionListResult.h"

WebApiZishiSectionListResult::WebApiZishiSectionListResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

WebApiZishiSectionListResult::~WebApiZishiSectionListResult()
{
    // Pointers copied out of list die with the result.
    qDeleteAll(list);
}

void WebApiZishiSectionListResult::deserializeContinue()
{
    QJsonArray arr;
    // When dataArray fails, list stays empty.
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new WebApiZishiSectionListItem;
        r->url = jsonString(o, QStringLiteral("url"));
        r->medianame = jsonString(o, QStringLiteral("medianame"));
        list.append(r);
    }
}
