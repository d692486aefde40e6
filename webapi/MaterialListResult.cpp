/*
 * Parses the textbook edition list: each data array element becomes one heap record with every
 * field read as a string, kept in reply order; the destructor deletes them.
 */
#include "webapi/MaterialListResult.h"

MaterialListResult::MaterialListResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

MaterialListResult::~MaterialListResult()
{
    qDeleteAll(list);
}

void MaterialListResult::deserializeContinue()
{
    QJsonArray arr;
    // A reply without a data array leaves the list empty.
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new MaterialListItem;
        r->vid = jsonString(o, QStringLiteral("vid"));
        r->vname = jsonString(o, QStringLiteral("vname"));
        r->grade_table_name = jsonString(o, QStringLiteral("grade_table_name"));
        r->course_table_name = jsonString(o, QStringLiteral("course_table_name"));
        r->audio_show = jsonString(o, QStringLiteral("audio_show"));
        r->is_qianbi = jsonString(o, QStringLiteral("is_qianbi"));
        list.append(r);
    }
}
