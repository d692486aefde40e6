#pragma once

#include "net/MxJsonResult.h"
#include "webapi/GuoxuejingdianCatalogItem.h"

#include <QList>

// Reply of the catalogue of a work (array), one row per section; owns its records.
class GuoxuejingdianCatalogResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit GuoxuejingdianCatalogResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~GuoxuejingdianCatalogResult() override;
    void deserializeContinue() override;

    QList<GuoxuejingdianCatalogItem*> list;
};
