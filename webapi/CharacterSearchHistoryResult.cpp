/*
 * Parses the teacher's character search history: each element of the data array becomes one heap
 * record, appended in reply order, and the destructor deletes them all.
 */
#include "webapi/CharacterSearchHistoryResult.h"

CharacterSearchHistoryResult::CharacterSearchHistoryResult(QNetworkReply* reply, QObject* parent)
    : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

CharacterSearchHistoryResult::~CharacterSearchHistoryResult()
{
    qDeleteAll(list);
}

void CharacterSearchHistoryResult::deserializeContinue()
{
    QJsonArray arr;
    // Without a data array the list stays empty.
    if (!dataArray(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* r = new CharacterSearchHistoryItem;
        r->vid = jsonString(o, QStringLiteral("vid"));
        r->kwsz = jsonString(o, QStringLiteral("kwsz"));
        list.append(r);
    }
}
