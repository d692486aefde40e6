/*
 * Builds and posts the class requests: each method fills an MxJsonParam with the token and
 * platform through addTokenPlatform, adds its own fields as text, and hands the parameters and
 * callback to postParam, whose request it returns. The six addresses are const members built once
 * in the constructor. The two methods that take a record return null before building anything when
 * that record is null.
 */
#include "webapi/WebApiClass.h"

#include "net/MxHttpRequest.h"
#include "net/MxJsonParam.h"
#include "net/Toolset.h"

WebApiClass::WebApiClass(QObject* context, QObject* parent)
    : WebApiBase(context, parent)
    , urlClassList(makeUrl(PrefixPcV1, QStringLiteral("%1%2class/list")))
    , urlClassMemberList(makeUrl(PrefixPcV1, QStringLiteral("%1%2class/member/list")))
    , urlGradeList(makeUrl(PrefixPcV1, QStringLiteral("%1%2class/grade/list")))
    , urlDeleteClass(makeUrl(PrefixPcV1, QStringLiteral("%1%2class/delete")))
    , urlInternalClassList(makeUrl(PrefixPcV1, QStringLiteral("%1%2class/class/list")))
    , urlCreateClass(makeUrl(PrefixPcV1, QStringLiteral("%1%2class/create")))
{
}

MxHttpRequest* WebApiClass::getClassList(int platform, int type, Callback callback)
{
    MxJsonParam p;
    // The int platform is sent as its decimal text, so 2 goes out as "2".
    addTokenPlatform(p, QString::number(platform));
    p.addParam(QStringLiteral("type"), QString::number(type));
    return postParam(urlClassList, p, std::move(callback));
}

MxHttpRequest* WebApiClass::getGradeList(const QString& platform, Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    return postParam(urlGradeList, p, std::move(callback));
}

MxHttpRequest* WebApiClass::getInternalClassList(const QString& platform, Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    return postParam(urlInternalClassList, p, std::move(callback));
}

MxHttpRequest* WebApiClass::getClassMemberList(const ClassMemberListParam* param, Callback callback)
{
    if (!param)
        return nullptr;
    MxJsonParam p;
    addTokenPlatform(p, platformOr1(param->platform), param->token);
    p.addParam(QStringLiteral("bid"), QString::number(param->bid));
    p.addParam(QStringLiteral("page"), QString::number(param->page));
    // A page size of 0 is sent as "20" and any other value unchanged, so 0 -> "20" and 50 -> "50";
    // page is sent as given.
    p.addParam(QStringLiteral("page_size"), QString::number(param->page_size == 0 ? 20 : param->page_size));
    return postParam(urlClassMemberList, p, std::move(callback));
}

MxHttpRequest* WebApiClass::deleteClass(const QString& platform, int bid, Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    p.addParam(QStringLiteral("bid"), QString::number(bid));
    return postParam(urlDeleteClass, p, std::move(callback));
}

MxHttpRequest* WebApiClass::createClass(const ClassCreateParam* param, Callback callback)
{
    if (!param)
        return nullptr;
    MxJsonParam p;
    // uuid comes from Toolset::installUuid, not from the record.
    p.addParam(QStringLiteral("uuid"), Toolset::installUuid());
    addTokenPlatform(p, platformOr1(param->platform), param->token);
    p.addParam(QStringLiteral("grade_id"), QString::number(param->grade_id));
    p.addParam(QStringLiteral("class_id"), QString::number(param->class_id));
    // type is always "1"; the record has no say in it.
    p.addParam(QStringLiteral("type"), QStringLiteral("1"));
    p.addParam(QStringLiteral("nickname"), param->nickname);
    return postParam(urlCreateClass, p, std::move(callback));
}
