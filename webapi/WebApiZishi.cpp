/*
 * Posts the three writing-posture requests, each to a URL built once under the pc/v1 prefix. The
 * topic list needs only token and platform; the sub-topic list adds zishi_code and the section
 * list adds sub_zishi_code. Each method returns the request from postParam and gives the reply to
 * the callback.
 */
#include "webapi/WebApiZishi.h"

#include "net/MxHttpRequest.h"
#include "net/MxJsonParam.h"

WebApiZishi::WebApiZishi(QObject* context, QObject* parent)
    : WebApiBase(context, parent)
    , urlZishiList(makeUrl(PrefixPcV1, QStringLiteral("%1%2zishi/list")))
    , urlCatalogList(makeUrl(PrefixPcV1, QStringLiteral("%1%2zishi/catalog/list")))
    , urlSectionList(makeUrl(PrefixPcV1, QStringLiteral("%1%2zishi/section/list")))
{
}

// Sends only the token and platform.
MxHttpRequest* WebApiZishi::getZishiList(const QString& platform, Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    return postParam(urlZishiList, p, std::move(callback));
}

MxHttpRequest* WebApiZishi::getZishiCatalogList(const QString& platform, const QString& zishi_code, Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    // Chooses the topic whose sub-topics are listed.
    p.addParam(QStringLiteral("zishi_code"), zishi_code);
    return postParam(urlCatalogList, p, std::move(callback));
}

MxHttpRequest* WebApiZishi::getZishiSectionList(const QString& platform, const QString& sub_zishi_code,
                                                Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    // Chooses the sub-topic whose sections are listed.
    p.addParam(QStringLiteral("sub_zishi_code"), sub_zishi_code);
    return postParam(urlSectionList, p, std::move(callback));
}
