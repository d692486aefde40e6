#pragma once

#include "net/WebApiBase.h"

// Writing-posture operations; every URL has the prefix "pc/v1/". The token follows the token rule.
//
// | operation           | path                | parts                         | result                        |
// |---------------------|---------------------|-------------------------------|-------------------------------|
// | getZishiList        | zishi/list          | token platform                | WebApiZishiListResult         |
// | getZishiCatalogList | zishi/catalog/list  | token platform zishi_code     | WebApiZishiCatalogListResult  |
// | getZishiSectionList | zishi/section/list  | token platform sub_zishi_code | WebApiZishiSectionListResult  |
class WebApiZishi : public WebApiBase
{
    Q_OBJECT
public:
    explicit WebApiZishi(QObject* context = nullptr, QObject* parent = nullptr);

    MxHttpRequest* getZishiList(const QString& platform, Callback callback);
    MxHttpRequest* getZishiCatalogList(const QString& platform, const QString& zishi_code, Callback callback);
    MxHttpRequest* getZishiSectionList(const QString& platform, const QString& sub_zishi_code, Callback callback);

    const QString urlZishiList;
    const QString urlCatalogList;
    const QString urlSectionList;
};
