/*
 * Sends the two character-family requests to addresses built once in the constructor, each with
 * token and platform added through addTokenPlatform before posting.
 */
#include "webapi/WebApiHanzijiazu.h"

#include "net/MxHttpRequest.h"
#include "net/MxJsonParam.h"

WebApiHanzijiazu::WebApiHanzijiazu(QObject* context, QObject* parent)
    : WebApiBase(context, parent)
    , urlClassList(makeUrl(PrefixPcV2, QStringLiteral("%1%2tv/class")))
    , urlClassInfo(makeUrl(PrefixPcV2, QStringLiteral("%1%2tv/class_info")))
{
}

MxHttpRequest* WebApiHanzijiazu::getFamilyClassList(const QString& platform, Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    return postParam(urlClassList, p, std::move(callback));
}

MxHttpRequest* WebApiHanzijiazu::getFamilyClassItemList(const QString& platform, int tv_type, Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    // tv_type goes out as decimal text, so 4 becomes "4".
    p.addParam(QStringLiteral("tv_type"), QString::number(tv_type));
    return postParam(urlClassInfo, p, std::move(callback));
}
