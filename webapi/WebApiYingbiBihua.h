#pragma once

#include "net/WebApiBase.h"

#include <QList>

class WebApiYingbiBihuaItem;
class WebApiYingbiBihuaSubCate;

// Stroke operations; every URL has the prefix "pc/v2/". The token follows the token rule.
// The replies are data {list} whose records are mapped by property name.
//
// | operation   | path       | parts                     | records of data.list       |
// |-------------|------------|---------------------------|----------------------------|
// | getJbbhList | bihua/jbbh | token platform bihua_code | WebApiYingbiBihuaItem      |
// | getFhbhList | bihua/fhbh | token platform bihua_code | WebApiYingbiBihuaSubCate   |
class WebApiYingbiBihua : public WebApiBase
{
    Q_OBJECT
public:
    explicit WebApiYingbiBihua(QObject* context = nullptr, QObject* parent = nullptr);

    MxHttpRequest* getJbbhList(const QString& platform, const QString& bihua_code, Callback callback);
    MxHttpRequest* getFhbhList(const QString& platform, const QString& bihua_code, Callback callback);

    // The records of a reply's data.list, in order, made children of `parent`.
    static QList<WebApiYingbiBihuaItem*> mapJbbh(const QJsonValue& data, QObject* parent);
    static QList<WebApiYingbiBihuaSubCate*> mapFhbh(const QJsonValue& data, QObject* parent);
    static void registerTypes();

    const QString urlJbbh;
    const QString urlFhbh;
};
