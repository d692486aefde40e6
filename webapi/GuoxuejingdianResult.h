#pragma once

#include "net/MxJsonResult.h"
#include "webapi/GuoxuejingdianItem.h"

#include <QList>

// Reply of the works of the Chinese classics (array); owns its records.
class GuoxuejingdianResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit GuoxuejingdianResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~GuoxuejingdianResult() override;
    void deserializeContinue() override;

    QList<GuoxuejingdianItem*> list;
};
