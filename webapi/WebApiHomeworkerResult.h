#pragma once

#include "net/MxJsonResult.h"

// Reply of a homework assignment: data {work_id}.
class WebApiHomeworkerResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiHomeworkerResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    QString work_id;
};
