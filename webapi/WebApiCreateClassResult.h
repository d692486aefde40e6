#pragma once

#include "net/MxJsonResult.h"
#include "webapi/WebApiClassListItem.h"

// Reply of class creation: data is the new class (bid, banji_name, banji_code,
// school_code, school_name).
class WebApiCreateClassResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiCreateClassResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    bool hasClass = false;     // true once data held a class
    WebApiClassListItem banji;  // grade_id, classid and count are not in the reply
};
