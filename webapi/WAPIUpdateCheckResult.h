#pragma once

#include "net/MxJsonResult.h"

// Reply of the version check (object form, every field through a variant).
class WAPIUpdateCheckResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WAPIUpdateCheckResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    QString id;
    QString name;
    QString type;
    QString content;  // release notes
    QString url;      // update package
    QString version;
    int version_code = 0;
    int is_force = 0;  // 1: mandatory
    QString created_time;
};
