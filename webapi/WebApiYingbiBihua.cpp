/*
 * Builds the two stroke requests and turns their replies into QObject records. Each getter packs
 * the token, the platform and one bihua_code, posts them to a URL fixed at construction and
 * returns the request from postParam, giving the reply to the caller's callback. mapJbbh and
 * mapFhbh are static, so any reply handler can run them on a reply's data: both read data.list
 * through mapList and parent every record to the given object. registerTypes runs in the
 * constructor and again before each mapping.
 */
#include "webapi/WebApiYingbiBihua.h"

#include "net/MxHttpRequest.h"
#include "net/MxJson.h"
#include "net/MxJsonParam.h"
#include "webapi/WebApiYingbiBihuaItem.h"
#include "webapi/WebApiYingbiBihuaSubCate.h"

#include <QJsonArray>

namespace {
// Reads the array under the key list; an element that MxJson::toObject does not turn into a T is
// skipped, so the result can be shorter than the array, and order is kept.
template <typename T>
QList<T*> mapList(const QJsonValue& data, QObject* parent)
{
    QList<T*> out;
    const QJsonArray arr = MxJson::valueAt(data, QStringLiteral("list")).toArray();
    for (int i = 0; i < arr.size(); ++i) {
        if (T* item = MxJson::toObject<T>(arr.at(i))) {
            // Gives ownership to parent, so deleting parent frees the records; with a null parent
            // the caller must delete each one.
            item->setParent(parent);
            out.append(item);
        }
    }
    return out;
}
}

WebApiYingbiBihua::WebApiYingbiBihua(QObject* context, QObject* parent)
    : WebApiBase(context, parent)
    , urlJbbh(makeUrl(PrefixPcV2, QStringLiteral("%1%2bihua/jbbh")))
    , urlFhbh(makeUrl(PrefixPcV2, QStringLiteral("%1%2bihua/fhbh")))
{
    // Registers the record pointer types with the meta-type system as soon as an instance exists.
    registerTypes();
}

void WebApiYingbiBihua::registerTypes()
{
    qRegisterMetaType<WebApiYingbiBihuaSubCate*>();
    qRegisterMetaType<WebApiYingbiBihuaItem*>();
    qRegisterMetaType<QList<WebApiYingbiBihuaSubCate*>>();
}

MxHttpRequest* WebApiYingbiBihua::getJbbhList(const QString& platform, const QString& bihua_code, Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    p.addParam(QStringLiteral("bihua_code"), bihua_code);
    return postParam(urlJbbh, p, std::move(callback));
}

MxHttpRequest* WebApiYingbiBihua::getFhbhList(const QString& platform, const QString& bihua_code, Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    p.addParam(QStringLiteral("bihua_code"), bihua_code);
    return postParam(urlFhbh, p, std::move(callback));
}

QList<WebApiYingbiBihuaItem*> WebApiYingbiBihua::mapJbbh(const QJsonValue& data, QObject* parent)
{
    // Registered again because these functions are static and can run before any WebApiYingbiBihua
    // has been built.
    registerTypes();
    return mapList<WebApiYingbiBihuaItem>(data, parent);
}

QList<WebApiYingbiBihuaSubCate*> WebApiYingbiBihua::mapFhbh(const QJsonValue& data, QObject* parent)
{
    registerTypes();
    return mapList<WebApiYingbiBihuaSubCate>(data, parent);
}
