#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiGradeListItem.h"

#include <QList>

// Reply of the school grades of the creation form (array); owns its records.
class WebApiGradeListResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiGradeListResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~WebApiGradeListResult() override;
    void deserializeContinue() override;

    QList<WebApiGradeListItem*> list;
};
