#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiZishiCatalogListItem.h"

#include <QList>

// Reply of the sub-topics of a posture topic (array); owns its records.
class WebApiZishiCatalogListResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiZishiCatalogListResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~WebApiZishiCatalogListResult() override;
    void deserializeContinue() override;

    QList<WebApiZishiCatalogListItem*> list;
};
