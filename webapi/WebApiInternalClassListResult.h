#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiInternalClassListItem.h"

#include <QList>

// Reply of the classes within a grade (array); owns its records.
class WebApiInternalClassListResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiInternalClassListResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~WebApiInternalClassListResult() override;
    void deserializeContinue() override;

    QList<WebApiInternalClassListItem*> list;
};
