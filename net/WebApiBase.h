#pragma once

#include "net/MxHttpRequest.h"

#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <functional>

class MxHttpClient;
class MxJsonParam;

// Base of every endpoint class. An endpoint builds one full URL per operation in its
// constructor: base address + prefix ("pc/v1/", "pc/v2/", "api/v1/") + path. Destroying an
// endpoint never cancels its requests.
class WebApiBase : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(QObject* context, QNetworkReply* reply)>;

    static constexpr const char* PrefixPcV1 = "pc/v1/";
    static constexpr const char* PrefixPcV2 = "pc/v2/";
    static constexpr const char* PrefixApiV1 = "api/v1/";

    WebApiBase(QObject* context, QObject* parent);

    // The token rule: `t` when given, else the signed-in user's token, else a null text.
    QString token(const QString& t = QString()) const;
    // The API base address the URLs are built on (ends in "/").
    static QString baseAddress();

protected:
    // "%1%2" + path with the base address and the prefix.
    static QString makeUrl(const char* prefix, const QString& pathTemplate);
    // An empty record field takes its default.
    static QString orDefault(const QString& v, const QString& def) { return v.isEmpty() ? def : v; }
    static QString platformOr1(const QString& v) { return orDefault(v, QStringLiteral("1")); }
    // The "token" (the token rule applied to `t`) and "platform" parts most operations start with.
    void addTokenPlatform(MxJsonParam& p, const QString& platform, const QString& t = QString()) const;
    MxHttpRequest* postParam(const QString& url, MxJsonParam& param, Callback callback);

    QObject* context = nullptr;
    MxHttpClient* client = nullptr;
};
