/*
 * Parses one page of class members into heap records that the destructor deletes with qDeleteAll.
 */
#include "webapi/WebApiClassMemberListResult.h"

WebApiClassMemberListResult::WebApiClassMemberListResult(QNetworkReply* reply, QObject* parent)
    : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

WebApiClassMemberListResult::~WebApiClassMemberListResult()
{
    qDeleteAll(list);
}

void WebApiClassMemberListResult::deserializeContinue()
{
    const QJsonObject o = dataObject();
    if (o.isEmpty())
        return;
    // total is stored before the list is checked, so a reply whose list is empty or missing keeps
    // its total but logs a message and yields no records.
    total = jsonInt(o, QStringLiteral("total"));
    const QJsonArray arr = o.value(QLatin1String("list")).toArray();
    if (arr.isEmpty()) {
        debugLine(QStringLiteral("结果格式错误。"));
        return;
    }
    for (const QJsonValue& v : arr) {
        const QJsonObject m = v.toObject();
        auto* r = new WebApiClassMemberItem;
        r->nickname = jsonString(m, QStringLiteral("nickname"));
        r->uid = jsonString(m, QStringLiteral("uid"));
        r->avatar = jsonString(m, QStringLiteral("avatar"));
        list.append(r);
    }
}
