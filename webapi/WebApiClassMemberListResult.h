#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiClassMemberItem.h"

#include <QList>

// Reply of one page of class members: data {total, list}; owns its records.
class WebApiClassMemberListResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiClassMemberListResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~WebApiClassMemberListResult() override;
    void deserializeContinue() override;

    int total = 0;  // members of the class
    QList<WebApiClassMemberItem*> list;
};
