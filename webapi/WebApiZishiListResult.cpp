/*
 * Parses the posture-topic reply into plain WebApiZishiListItem structs, which the destructor
 * deletes.
 */
#include "webapi/WebApiZishiListResult.h"

WebApiZishiListResult::WebApiZishiListResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

WebApiZishiListResult::~WebApiZishiListResult()
{
    // Pointers copied out of list do not outlive the result.
    qDeleteAll(list);
}

void WebApiZishiListResult::deserializeContinue()
{
    QJsonArray arr;
    // When dataArray fails, list stays empty.
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new WebApiZishiListItem;
        r->type = jsonString(o, QStringLiteral("type"));
        r->type_name = jsonString(o, QStringLiteral("type_name"));
        list.append(r);
    }
}
