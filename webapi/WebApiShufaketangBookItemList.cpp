/*
 * Turns the book-lesson reply into WebApiShufaketangBookItem objects. Once dataList yields the
 * lesson array, the disable_id array of the data object is collected into a set of id texts. Each
 * lesson then becomes an item parented to this result, and its state is set by looking up the
 * lesson's id in that set. Deleting the result frees every item through QObject ownership.
 */
#include "webapi/WebApiShufaketangBookItemList.h"

#include <QSet>
#include <QVariant>

WebApiShufaketangBookItemList::WebApiShufaketangBookItemList(QNetworkReply* reply, QObject* parent)
    : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void WebApiShufaketangBookItemList::deserializeContinue()
{
    QJsonArray arr;
    // If dataList fails, list stays empty and the disable_id array is never read.
    if (!dataList(&arr))
        return;
    // Ids may come as numbers or as texts on either side; compare their text forms.
    QSet<QString> disabled;
    const QJsonArray dis = data.toObject().value(QLatin1String("disable_id")).toArray();
    for (const QJsonValue& d : dis)
        disabled.insert(d.toVariant().toString());
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new WebApiShufaketangBookItem(this);
        r->id = jsonString(o, QStringLiteral("id"));
        r->grade = jsonString(o, QStringLiteral("grade"));
        r->book = jsonString(o, QStringLiteral("book"));
        r->title = jsonString(o, QStringLiteral("title"));
        r->url = jsonString(o, QStringLiteral("url"));
        r->grade_name = jsonString(o, QStringLiteral("grade_name"));
        r->book_name = jsonString(o, QStringLiteral("book_name"));
        const QJsonValue id = o.value(QLatin1String("id"));
        // A lesson with a missing or null id is never locked. With disable_id [3, "5"], for
        // example, lessons whose id is 3 or "5" both get state 1.
        r->state = (!id.isUndefined() && !id.isNull() && disabled.contains(id.toVariant().toString())) ? 1 : 0;
        list.append(r);
    }
}
