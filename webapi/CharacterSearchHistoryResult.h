#pragma once

#include "net/MxJsonResult.h"
#include "webapi/CharacterSearchHistoryItem.h"

#include <QList>

// Reply of the teacher's character search history (list form); owns its records.
class CharacterSearchHistoryResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit CharacterSearchHistoryResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~CharacterSearchHistoryResult() override;
    void deserializeContinue() override;

    QList<CharacterSearchHistoryItem*> list;
};
