#pragma once

#include "net/MxJsonResult.h"
#include "webapi/MaterialCatalogListItem.h"

#include <QList>

// Reply of a lesson catalogue (list form); owns its records.
class MaterialCatalogListResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit MaterialCatalogListResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~MaterialCatalogListResult() override;
    void deserializeContinue() override;

    QList<MaterialCatalogListItem*> list;
};
