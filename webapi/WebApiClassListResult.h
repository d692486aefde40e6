#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiClassListItem.h"

#include <QList>

// Reply of the teacher's classes (array); owns its records.
class WebApiClassListResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiClassListResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~WebApiClassListResult() override;
    void deserializeContinue() override;

    QList<WebApiClassListItem*> list;
};
