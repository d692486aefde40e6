/*
 * Builds one WebApiGuoxuejingdianZJListItem per element of the data array, parented to the result
 * so they are deleted with it, and appends them to list in reply order.
 */
#include "webapi/WebApiGuoxuejingdianZJResult.h"

WebApiGuoxuejingdianZJResult::WebApiGuoxuejingdianZJResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void WebApiGuoxuejingdianZJResult::deserializeContinue()
{
    QJsonArray arr;
    // A reply without a data array leaves list empty.
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new WebApiGuoxuejingdianZJListItem(this);
        r->id = jsonInt(o, QStringLiteral("id"));
        r->title = jsonString(o, QStringLiteral("title"));
        r->class_type = jsonInt(o, QStringLiteral("class_type"));
        r->video_url = jsonString(o, QStringLiteral("video_url"));
        // Only the text "1" makes is_top true; JSON true becomes "true" and a missing key becomes
        // empty text.
        r->is_top = o.value(QLatin1String("is_top")).toVariant().toString() == QLatin1String("1");
        r->sort = jsonInt(o, QStringLiteral("sort"));
        r->like_num = jsonInt(o, QStringLiteral("like_num"));
        r->view_num = jsonInt(o, QStringLiteral("view_num"));
        list.append(r);
    }
}
