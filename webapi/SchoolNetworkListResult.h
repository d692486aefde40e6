#pragma once

#include "net/MxJsonResult.h"
#include "webapi/NetworkHostRecord.h"

#include <QList>

// Reply of the video server list (list form); owns its records.
class SchoolNetworkListResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit SchoolNetworkListResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~SchoolNetworkListResult() override;
    void deserializeContinue() override;

    QList<NetworkHostRecord*> list;
};
