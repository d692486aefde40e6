#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiShufaketangBookItem.h"

#include <QList>

// Reply of the lesson videos of a calligraphy book: data {list, disable_id}; a lesson
// whose id is in disable_id is locked (state 1).
class WebApiShufaketangBookItemList : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiShufaketangBookItemList(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    QList<WebApiShufaketangBookItem*> list;  // children of the result
};
