#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiShufaketangGrade.h"

#include <QList>

// Reply of the calligraphy grades with their books: data {list}.
class WebApiShufaketangGradeList : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiShufaketangGradeList(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    QList<WebApiShufaketangGrade*> list;  // children of the result
};
