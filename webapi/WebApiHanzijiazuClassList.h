#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiHanzijiazuClass.h"

#include <QList>

// Reply of the character-family classes: data {list}.
class WebApiHanzijiazuClassList : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiHanzijiazuClassList(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    QList<WebApiHanzijiazuClass*> list;  // children of the result
};
