/*
 * Parses the characters of a lesson or of a search: deserializeContinue takes data either as an
 * array of records or as one object, and makeItem builds each heap record from fixed field names;
 * the destructor deletes them.
 */
#include "webapi/MaterialCourseListResult.h"

MaterialCourseListResult::MaterialCourseListResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

MaterialCourseListResult::~MaterialCourseListResult()
{
    qDeleteAll(list);
}

// The caller owns the returned item; when withVideoFlags is false, is_bishun and is_shufa stay 0
// while every other field is read.
MaterialCourseListItem* MaterialCourseListResult::makeItem(const QJsonObject& o, bool withVideoFlags)
{
    auto* r = new MaterialCourseListItem;
    r->KEWEN = jsonString(o, QStringLiteral("KEWEN"));
    r->KWURL = jsonString(o, QStringLiteral("KWURL"));
    r->ID = jsonInt(o, QStringLiteral("ID"));
    r->KW_TITLE = jsonString(o, QStringLiteral("KW_TITLE"));
    r->SZURL = jsonString(o, QStringLiteral("SZURL"));
    r->KW_SZ = jsonString(o, QStringLiteral("KW_SZ"));
    r->DUOYINZI = jsonString(o, QStringLiteral("DUOYINZI"));
    r->PINYIN = jsonString(o, QStringLiteral("PINYIN"));
    r->PINYIN2 = jsonString(o, QStringLiteral("PINYIN2"));
    r->PINYIN3 = jsonString(o, QStringLiteral("PINYIN3"));
    r->BUSHOU = jsonString(o, QStringLiteral("BUSHOU"));
    r->ZUCI1 = jsonString(o, QStringLiteral("ZUCI1"));
    r->ZUCI2 = jsonString(o, QStringLiteral("ZUCI2"));
    r->ZUCI3 = jsonString(o, QStringLiteral("ZUCI3"));
    r->ZXJG = jsonString(o, QStringLiteral("ZXJG"));
    r->is_fenbi = jsonInt(o, QStringLiteral("is_fenbi"));
    r->is_gangbi = jsonInt(o, QStringLiteral("is_gangbi"));
    r->is_maobi = jsonInt(o, QStringLiteral("is_maobi"));
    r->is_swjz = jsonInt(o, QStringLiteral("is_swjz"));
    if (withVideoFlags) {
        r->is_bishun = jsonInt(o, QStringLiteral("is_bishun"));
        r->is_shufa = jsonInt(o, QStringLiteral("is_shufa"));
    }
    r->is_qianbi = jsonInt(o, QStringLiteral("is_qianbi"));
    r->VIDEO_PATH = jsonString(o, QStringLiteral("VIDEO_PATH"));
    return r;
}

void MaterialCourseListResult::deserializeContinue()
{
    // Checks the raw data value so that both the array shape and the object shape are handled.
    if (data.isArray()) {
        const QJsonArray arr = data.toArray();
        // An empty array logs a message and leaves the list empty.
        if (arr.isEmpty()) {
            debugLine(QStringLiteral("内容为空."));
            return;
        }
        // Every element adds one record, whether or not it is an object.
        for (const QJsonValue& v : arr)
            list.append(makeItem(v.toObject(), true));
        return;
    }
    // A data value that is not an object becomes an empty object here, and the reply is logged as
    // a format error.
    const QJsonObject o = data.toObject();
    if (o.isEmpty()) {
        debugLine(QStringLiteral("结果格式错误。"));
        return;
    }
    // The single-object form carries no stroke-order or calligraphy flags.
    list.append(makeItem(o, false));
}
