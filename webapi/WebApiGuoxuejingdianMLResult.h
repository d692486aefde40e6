#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiGuoxuejingdianMLListItem.h"

#include <QList>

// Reply of the topics of the out-of-school work (array).
class WebApiGuoxuejingdianMLResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiGuoxuejingdianMLResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    QList<WebApiGuoxuejingdianMLListItem*> list;  // children of the result
};
