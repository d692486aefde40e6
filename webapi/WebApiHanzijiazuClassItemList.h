#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiHanzijiazuClassItem.h"

#include <QList>

// Reply of the lesson videos of a character-family class: data {list}.
class WebApiHanzijiazuClassItemList : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiHanzijiazuClassItemList(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    QList<WebApiHanzijiazuClassItem*> list;  // children of the result
};
