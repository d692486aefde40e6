/*
 * Parses one page of submissions: total and domain come from the data object, the entries through
 * pageList, and each entry becomes a heap record holding its files by value; the destructor
 * deletes the records.
 */
#include "webapi/WebApiHomeworkerCheckListResult.h"

WebApiHomeworkerCheckListResult::WebApiHomeworkerCheckListResult(QNetworkReply* reply, QObject* parent)
    : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

WebApiHomeworkerCheckListResult::~WebApiHomeworkerCheckListResult()
{
    qDeleteAll(list);
}

void WebApiHomeworkerCheckListResult::deserializeContinue()
{
    const QJsonObject o = dataObject();
    if (o.isEmpty())
        return;
    // total and domain are stored before pageList runs, so they are kept even when pageList fails
    // and no entries are read.
    total = jsonInt(o, QStringLiteral("total"));
    domain = jsonString(o, QStringLiteral("domain"));
    QJsonArray arr;
    if (!pageList(o, &arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject s = v.toObject();
        auto* r = new WebApiHomeworkerCheckItem;
        r->uid = jsonString(s, QStringLiteral("uid"));
        r->nickname = jsonString(s, QStringLiteral("nickname"));
        r->avatar = jsonString(s, QStringLiteral("avatar"));
        r->star_rating = jsonString(s, QStringLiteral("star_rating"));
        r->work_remark = jsonString(s, QStringLiteral("work_remark"));
        r->back_time = jsonString(s, QStringLiteral("back_time"));
        r->post_time = jsonString(s, QStringLiteral("post_time"));
        // A missing "files" key gives an empty array, so such a submission keeps an empty files
        // list.
        const QJsonArray files = s.value(QLatin1String("files")).toArray();
        for (const QJsonValue& fv : files) {
            const QJsonObject f = fv.toObject();
            WebApiHomeworkerCheckFileItem file;
            file.id = jsonString(f, QStringLiteral("id"));
            file.fid = jsonString(f, QStringLiteral("fid"));
            file.path = jsonString(f, QStringLiteral("path"));
            r->files.append(file);
        }
        list.append(r);
    }
}
