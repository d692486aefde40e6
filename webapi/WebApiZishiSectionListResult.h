#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiZishiSectionListItem.h"

#include <QList>

// Reply of the video sections of a posture sub-topic (array); owns its records.
class WebApiZishiSectionListResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiZishiSectionListResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~WebApiZishiSectionListResult() override;
    void deserializeContinue() override;

    QList<WebApiZishiSectionListItem*> list;
};
