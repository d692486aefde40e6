/*
 * Base for endpoint classes. It keeps the callback context and the shared HTTP client, resolves
 * the token and the base address, builds operation URLs from a template, and posts parameter sets
 * through the client.
 */
#include "net/WebApiBase.h"

#include "BuildConfig.h"
#include "app/MxQmlGlobalVar.h"
#include "app/UserInfo.h"
#include "net/MxHttpClient.h"
#include "net/MxJsonParam.h"

WebApiBase::WebApiBase(QObject* context, QObject* parent)
    : QObject(parent)
    , context(context)
    , client(MxHttpClient::instance())
{
}

QString WebApiBase::token(const QString& t) const
{
    // A non-empty argument wins over the signed-in user's token. With neither, the result is a
    // null text, and that is what goes into the "token" part.
    if (!t.isEmpty())
        return t;
    MxQmlGlobalVar* g = MxQmlGlobalVar::instance();
    UserInfo* user = g ? g->userInfo() : nullptr;
    if (user && !user->token().isEmpty())
        return user->token();   // never written out: it is a credential
    return QString();
}

QString WebApiBase::baseAddress()
{
    QString base = MxHttpClient::instance()->baseUrl();
    if (base.isEmpty())
        base = QStringLiteral(TSY_API_HOST);
    // A trailing slash is added only when missing, so "host/api" becomes "host/api/" and
    // "host/api/" stays as it is.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

QString WebApiBase::makeUrl(const char* prefix, const QString& pathTemplate)
{
    // %1 takes the base address and %2 the prefix, so "%1%2user/info" becomes base + "pc/v1/" +
    // "user/info".
    return pathTemplate.arg(baseAddress(), QLatin1String(prefix));
}

MxHttpRequest* WebApiBase::postParam(const QString& url, MxJsonParam& param, Callback callback)
{
    return client->post(url, &param, context, std::move(callback), 3);
}

void WebApiBase::addTokenPlatform(MxJsonParam& p, const QString& platform, const QString& t) const
{
    // QMap keeps one value per key, so a later addParam with "token" or "platform" replaces these.
    p.addParam(QStringLiteral("token"), token(t));
    p.addParam(QStringLiteral("platform"), platform);
}
