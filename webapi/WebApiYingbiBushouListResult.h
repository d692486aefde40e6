#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiYingbiBushouListItem.h"

#include <QList>

// Reply of the radicals of one kind (array).
class WebApiYingbiBushouListResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiYingbiBushouListResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    QList<WebApiYingbiBushouListItem*> list;  // children of the result
};
