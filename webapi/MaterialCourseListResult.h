#pragma once

#include "net/MxJsonResult.h"
#include "webapi/MaterialCourseListItem.h"

#include <QList>

// Reply of the characters of a lesson and of a character search: an array of records,
// or a single object that gives one record.
class MaterialCourseListResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit MaterialCourseListResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~MaterialCourseListResult() override;
    void deserializeContinue() override;

    QList<MaterialCourseListItem*> list;

private:
    static MaterialCourseListItem* makeItem(const QJsonObject& o, bool withVideoFlags);
};
