#pragma once

#include "net/MxJsonResult.h"

// Reply of sign-in (object form).
class UserLoginResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit UserLoginResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    QString login_token;  // access token of all later requests
    QString uid;
    QString avatar;
    QString nickname;
    int school_cache = 0;
};
