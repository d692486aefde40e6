#pragma once

#include "net/WebApiBase.h"

// Radical operation; prefix "pc/v1/". The token follows the token rule.
//
// | operation       | path                | parts                        | result                        |
// |-----------------|---------------------|------------------------------|-------------------------------|
// | getPianpangList | yingbi/pianpang/list| token platform pianpang_code | WebApiYingbiBushouListResult  |
class WebApiYingbiPianpang : public WebApiBase
{
    Q_OBJECT
public:
    explicit WebApiYingbiPianpang(QObject* context = nullptr, QObject* parent = nullptr);

    MxHttpRequest* getPianpangList(const QString& platform, const QString& pianpang_code, Callback callback);

    const QString urlPianpangList;
};
