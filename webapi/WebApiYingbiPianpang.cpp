/*
 * Posts the radical-list request: the URL is built once under the pc/v1 prefix, and
 * getPianpangList sends token, platform and pianpang_code there, returning the request from
 * postParam.
 */
#include "webapi/WebApiYingbiPianpang.h"

#include "net/MxHttpRequest.h"
#include "net/MxJsonParam.h"

WebApiYingbiPianpang::WebApiYingbiPianpang(QObject* context, QObject* parent)
    : WebApiBase(context, parent)
    , urlPianpangList(makeUrl(PrefixPcV1, QStringLiteral("%1%2yingbi/pianpang/list")))
{
}

MxHttpRequest* WebApiYingbiPianpang::getPianpangList(const QString& platform, const QString& pianpang_code,
                                                     Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    p.addParam(QStringLiteral("pianpang_code"), pianpang_code);
    return postParam(urlPianpangList, p, std::move(callback));
}
