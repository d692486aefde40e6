#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiHomeworkerListItem.h"

#include <QList>

// Reply of one page of a class's homework: data {total, list}; owns its records.
class WebApiHomeworkerListResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiHomeworkerListResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~WebApiHomeworkerListResult() override;
    void deserializeContinue() override;

    int total = 0;  // homework items of the class
    QList<WebApiHomeworkerListItem*> list;
};
