#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiGuoxuejingdianZJListItem.h"

#include <QList>

// Reply of the video sections of an out-of-school topic (array).
class WebApiGuoxuejingdianZJResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiGuoxuejingdianZJResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    QList<WebApiGuoxuejingdianZJListItem*> list;  // children of the result
};
