#pragma once

#include "net/MxJsonResult.h"

// Reply of the pen/pencil video switch (object form).
class ClassGangQianBiResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit ClassGangQianBiResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    // 2 when the server's is_show is non-zero, 1 when it is zero; 0 until read.
    int videoType = 0;
};
