/*
 * Builds the two calligraphy classroom requests. Both URLs are fixed in the constructor, and each
 * method adds token and platform through addTokenPlatform. The book list also adds grade and book
 * as decimal text before postParam sends it with the caller's callback.
 */
#include "webapi/WebApiShufaketang.h"

#include "net/MxHttpRequest.h"
#include "net/MxJsonParam.h"

WebApiShufaketang::WebApiShufaketang(QObject* context, QObject* parent)
    : WebApiBase(context, parent)
    , urlCategory(makeUrl(PrefixPcV2, QStringLiteral("%1%2school/shufaketang/category")))
    , urlCategoryInfo(makeUrl(PrefixPcV2, QStringLiteral("%1%2school/shufaketang/category_info")))
{
}

MxHttpRequest* WebApiShufaketang::getShufaGradeList(const QString& platform, Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    return postParam(urlCategory, p, std::move(callback));
}

MxHttpRequest* WebApiShufaketang::getShufaBookItemList(const QString& platform, int grade, int book, Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    // grade and book are sent as decimal text with no range check, so 0 is sent as "0".
    p.addParam(QStringLiteral("grade"), QString::number(grade));
    p.addParam(QStringLiteral("book"), QString::number(book));
    return postParam(urlCategoryInfo, p, std::move(callback));
}
