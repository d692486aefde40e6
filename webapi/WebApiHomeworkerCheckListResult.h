#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiHomeworkerCheckItem.h"

#include <QList>

// Reply of one page of submissions of a homework: data {total, domain, list}, each
// submission with its files; owns its records.
class WebApiHomeworkerCheckListResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiHomeworkerCheckListResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~WebApiHomeworkerCheckListResult() override;
    void deserializeContinue() override;

    int total = 0;   // submissions
    QString domain;  // base address of the file paths
    QList<WebApiHomeworkerCheckItem*> list;
};
