/*
 * Declares the registration reply, whose fields deserializeContinue fills from the data object and
 * which stay empty until then.
 */
#pragma once

#include "net/MxJsonResult.h"

// Reply of registration (object form).
class UserRegisterResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit UserRegisterResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    QString uid;
    QString username;
    QString login_token;
};
