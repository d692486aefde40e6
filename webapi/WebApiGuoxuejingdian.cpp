/*
 * Posts the classics requests to the pc/v2 addresses fixed in the constructor; each method fills
 * an MxJsonParam, adds token and platform through addTokenPlatform and returns postParam's
 * request.
 */
#include "webapi/WebApiGuoxuejingdian.h"

#include "net/MxHttpRequest.h"
#include "net/MxJsonParam.h"

WebApiGuoxuejingdian::WebApiGuoxuejingdian(QObject* context, QObject* parent)
    : WebApiBase(context, parent)
    , urlList(makeUrl(PrefixPcV2, QStringLiteral("%1%2guoxuejingdian/list")))
    , urlCatalogList(makeUrl(PrefixPcV2, QStringLiteral("%1%2guoxuejingdian/catalog/list")))
    , urlOffSchoolCatalogList(makeUrl(PrefixPcV2, QStringLiteral("%1%2guoxuejingdian/offschool/catalog/list")))
    , urlOffSchoolSentenceList(makeUrl(PrefixPcV2, QStringLiteral("%1%2guoxuejingdian/offschool/sentence/list")))
{
}

MxHttpRequest* WebApiGuoxuejingdian::getGuoxueList(const QString& platform, Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    return postParam(urlList, p, std::move(callback));
}

MxHttpRequest* WebApiGuoxuejingdian::getGuoxueCatalogList(int guoxue_id, const QString& platform, Callback callback)
{
    MxJsonParam p;
    p.addParam(QStringLiteral("guoxue_id"), QString::number(guoxue_id));
    addTokenPlatform(p, platform);
    // Only a guoxue_id equal to OffSchoolWorkId picks the out-of-school catalogue address: 3 goes
    // to offschool/catalog/list, 5 to catalog/list; the parameters are the same either way.
    const QString& url = guoxue_id == OffSchoolWorkId ? urlOffSchoolCatalogList : urlCatalogList;
    return postParam(url, p, std::move(callback));
}

MxHttpRequest* WebApiGuoxuejingdian::getGuoxueSentenceList(int guoxue_id, int class_type, Callback callback)
{
    MxJsonParam p;
    p.addParam(QStringLiteral("guoxue_id"), QString::number(guoxue_id));
    p.addParam(QStringLiteral("class_type"), QString::number(class_type));
    // The platform is always "1" here and the caller cannot choose it.
    addTokenPlatform(p, QStringLiteral("1"));
    return postParam(urlOffSchoolSentenceList, p, std::move(callback));
}
