#pragma once

#include "net/MxJsonResult.h"

// Reply of the course video switches (object form); non-zero shows.
class WebApiCourseVideoTypeResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit WebApiCourseVideoTypeResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    int is_maobi_show = 0;
    int is_qianbi_show = 0;
    int is_gangbi_show = 0;
    int is_fenbi_show = 0;
    int is_tessaly_show = 0;
    int is_shufa_show = 0;
};
