/*
 * Builds the homework requests from the constructor's fixed URLs. Calls that take a record refuse
 * a null one; otherwise they pass the record's platform through platformOr1 and send its token
 * with it. The two paged listings share postPage, and differ only in the key under which the
 * record's id is sent. deleteHomework takes plain arguments, so it is never refused and hands its
 * platform to addTokenPlatform unchanged.
 */
#include "webapi/WebApiTeacher.h"

#include "net/MxHttpRequest.h"
#include "net/MxJsonParam.h"

WebApiTeacher::WebApiTeacher(QObject* context, QObject* parent)
    : WebApiBase(context, parent)
    , urlAssignHomework(makeUrl(PrefixPcV1, QStringLiteral("%1%2teacher/homework/assign")))
    , urlDeleteHomework(makeUrl(PrefixPcV1, QStringLiteral("%1%2teacher/homework/delete")))
    , urlHomeworkList(makeUrl(PrefixPcV1, QStringLiteral("%1%2teacher/homework/list")))
    , urlHomeworkCheckList(makeUrl(PrefixPcV1, QStringLiteral("%1%2teacher/homework/check")))
    , urlRemarkHomework(makeUrl(PrefixPcV1, QStringLiteral("%1%2teacher/homework/remark")))
{
}

MxHttpRequest* WebApiTeacher::assignHomework(const HomeworkAssignParam* param, Callback callback)
{
    if (!param)
        return nullptr;
    MxJsonParam p;
    addTokenPlatform(p, platformOr1(param->platform), param->token);
    // material_id, bid and type go out as decimal text. title, remark, lesson_code and both times
    // are sent exactly as stored, so their format is up to the caller.
    p.addParam(QStringLiteral("material_id"), QString::number(param->material_id));
    p.addParam(QStringLiteral("bid"), QString::number(param->bid));
    p.addParam(QStringLiteral("type"), QString::number(param->type));
    p.addParam(QStringLiteral("title"), param->title);
    p.addParam(QStringLiteral("remark"), param->remark);
    p.addParam(QStringLiteral("lesson_code"), param->lesson_code);
    p.addParam(QStringLiteral("start_time"), param->start_time);
    p.addParam(QStringLiteral("end_time"), param->end_time);
    return postParam(urlAssignHomework, p, std::move(callback));
}

MxHttpRequest* WebApiTeacher::deleteHomework(const QString& platform, int work_id, Callback callback)
{
    MxJsonParam p;
    // No token argument is given here; addTokenPlatform receives only the platform.
    addTokenPlatform(p, platform);
    p.addParam(QStringLiteral("work_id"), QString::number(work_id));
    return postParam(urlDeleteHomework, p, std::move(callback));
}

MxHttpRequest* WebApiTeacher::postPage(const QString& url, const QString& idKey, const HomeworkListParam* param,
                                       Callback callback)
{
    if (!param)
        return nullptr;
    MxJsonParam p;
    addTokenPlatform(p, platformOr1(param->platform), param->token);
    // idKey names the id field: getHomeworkList sends param->id as bid, and getHomeworkCheckList
    // sends it as work_id.
    p.addParam(idKey, QString::number(param->id));
    p.addParam(QStringLiteral("page"), QString::number(param->page));
    // Only 0 is replaced: a page_size of 0 sends "20", 15 sends "15", and a negative value passes
    // unchanged. page gets no default at all.
    p.addParam(QStringLiteral("page_size"), QString::number(param->page_size == 0 ? 20 : param->page_size));
    return postParam(url, p, std::move(callback));
}

MxHttpRequest* WebApiTeacher::getHomeworkList(const HomeworkListParam* param, Callback callback)
{
    return postPage(urlHomeworkList, QStringLiteral("bid"), param, std::move(callback));
}

MxHttpRequest* WebApiTeacher::getHomeworkCheckList(const HomeworkListParam* param, Callback callback)
{
    return postPage(urlHomeworkCheckList, QStringLiteral("work_id"), param, std::move(callback));
}

MxHttpRequest* WebApiTeacher::remarkHomework(const HomeworkRemarkParam* param, Callback callback)
{
    if (!param)
        return nullptr;
    MxJsonParam p;
    addTokenPlatform(p, platformOr1(param->platform), param->token);
    // work_id, sid and star go out as decimal text, and star is sent with no range check.
    p.addParam(QStringLiteral("work_id"), QString::number(param->work_id));
    p.addParam(QStringLiteral("sid"), QString::number(param->sid));
    p.addParam(QStringLiteral("remark"), param->remark);
    p.addParam(QStringLiteral("star"), QString::number(param->star));
    return postParam(urlRemarkHomework, p, std::move(callback));
}
