/*
 * Parses the array of classes into heap-allocated WebApiInternalClassListItem structs, each
 * holding id and class_name. They are plain structs with no QObject parent, so the destructor
 * frees them with qDeleteAll.
 */
#include "webapi/WebApiInternalClassListResult.h"

WebApiInternalClassListResult::WebApiInternalClassListResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

WebApiInternalClassListResult::~WebApiInternalClassListResult()
{
    qDeleteAll(list);
}

void WebApiInternalClassListResult::deserializeContinue()
{
    QJsonArray arr;
    // When dataArray fails, list stays empty and nothing is allocated.
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new WebApiInternalClassListItem;
        r->id = jsonString(o, QStringLiteral("id"));
        r->class_name = jsonString(o, QStringLiteral("class_name"));
        list.append(r);
    }
}
