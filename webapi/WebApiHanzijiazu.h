#pragma once

#include "net/WebApiBase.h"

// Character-family operations; every URL has the prefix "pc/v2/". The token follows the token rule.
//
// | operation              | path           | parts                   | result                        |
// |------------------------|----------------|-------------------------|-------------------------------|
// | getFamilyClassList     | tv/class       | token platform          | WebApiHanzijiazuClassList     |
// | getFamilyClassItemList | tv/class_info  | token platform tv_type  | WebApiHanzijiazuClassItemList |
class WebApiHanzijiazu : public WebApiBase
{
    Q_OBJECT
public:
    explicit WebApiHanzijiazu(QObject* context = nullptr, QObject* parent = nullptr);

    MxHttpRequest* getFamilyClassList(const QString& platform, Callback callback);
    MxHttpRequest* getFamilyClassItemList(const QString& platform, int tv_type, Callback callback);

    const QString urlClassList;
    const QString urlClassInfo;
};
