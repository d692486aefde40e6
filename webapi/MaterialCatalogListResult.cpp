/*
 * Parses a lesson catalogue: one heap record per data array element, with grade and term split out
 * of the two-character grade_id; the destructor deletes the records.
 */
#include "webapi/MaterialCatalogListResult.h"

MaterialCatalogListResult::MaterialCatalogListResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

MaterialCatalogListResult::~MaterialCatalogListResult()
{
    qDeleteAll(list);
}

void MaterialCatalogListResult::deserializeContinue()
{
    QJsonArray arr;
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new MaterialCatalogListItem;
        r->grade_id = jsonString(o, QStringLiteral("grade_id"));
        r->KEWEN = jsonString(o, QStringLiteral("KEWEN"));
        r->KWURL = jsonString(o, QStringLiteral("KWURL"));
        // "32": grade 3, second book of the year.
        r->gradeID = r->grade_id.mid(0, 1).toInt();
        r->term = r->grade_id.mid(1, 1).toInt();
        list.append(r);
    }
}
