/*
 * Parses one page of homework into heap WebApiHomeworkerListItem records that the destructor frees
 * with qDeleteAll; list keeps reply order.
 */
#include "webapi/WebApiHomeworkerListResult.h"

WebApiHomeworkerListResult::WebApiHomeworkerListResult(QNetworkReply* reply, QObject* parent)
    : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

WebApiHomeworkerListResult::~WebApiHomeworkerListResult()
{
    qDeleteAll(list);
}

void WebApiHomeworkerListResult::deserializeContinue()
{
    const QJsonObject o = dataObject();
    // An empty data object returns before anything is read, leaving list empty.
    if (o.isEmpty())
        return;
    // total is set before pageList, so it keeps the server's count even when the page yields no
    // entries.
    total = jsonInt(o, QStringLiteral("total"));
    QJsonArray arr;
    if (!pageList(o, &arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject h = v.toObject();
        auto* r = new WebApiHomeworkerListItem;
        r->id = jsonString(h, QStringLiteral("id"));
        r->type = jsonString(h, QStringLiteral("type"));
        r->bid = jsonString(h, QStringLiteral("bid"));
        r->kwbt = jsonString(h, QStringLiteral("kwbt"));
        r->remark = jsonString(h, QStringLiteral("remark"));
        r->start_time = jsonString(h, QStringLiteral("start_time"));
        r->end_time = jsonString(h, QStringLiteral("end_time"));
        r->material_id = jsonString(h, QStringLiteral("material_id"));
        list.append(r);
    }
}
