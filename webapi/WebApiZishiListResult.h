#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiZishiListItem.h"

#include <QList>

// Reply of the writing-posture topics (array); owns its records.
class WebApiZishiListResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiZishiListResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~WebApiZishiListResult() override;
    void deserializeContinue() override;

    QList<WebApiZishiListItem*> list;
};
