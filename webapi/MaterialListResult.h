#pragma once

#include "net/MxJsonResult.h"
#include "webapi/MaterialListItem.h"

#include <QList>

// Reply of the textbook edition list (list form); owns its records.
class MaterialListResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit MaterialListResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~MaterialListResult() override;
    void deserializeContinue() override;

    QList<MaterialListItem*> list;
};
