/*
 * Builds the school and service requests. URLs are composed once in the constructor. The three
 * calls that send only token and platform share postTokenPlatform. checkVersion alone sends no
 * token, and takes its number from the MxQmlGlobalVar singleton. None of these methods checks its
 * arguments, so none refuses a call itself.
 */
#include "webapi/WebApiSchool.h"

#include "app/MxQmlGlobalVar.h"
#include "net/MxHttpRequest.h"
#include "net/MxJsonParam.h"

#include <QDebug>

WebApiSchool::WebApiSchool(QObject* context, QObject* parent)
    : WebApiBase(context, parent)
    , urlNetworkList(makeUrl(PrefixPcV1, QStringLiteral("%1%2school/network/list")))
    , urlCheckVersion(makeUrl(PrefixPcV1, QStringLiteral("%1%2school/version")))
    , urlCheckQianbi(makeUrl(PrefixPcV1, QStringLiteral("%1%2material/check/qianbi")))
    , urlCourseVideoType(makeUrl(PrefixPcV2, QStringLiteral("%1%2config/course")))
    , urlPopImage(makeUrl(PrefixPcV2, QStringLiteral("%1%2school/pop")))
{
}

WebApiSchool::~WebApiSchool()
{
    // Only logs the destruction to debug output.
    qDebug() << "WebApiSchool::~WebApiSchool";
}

QString WebApiSchool::versionCodeText(double versionNumber)
{
    // The 'g' format with precision 6 keeps six significant digits and drops trailing zeros. For
    // example, 126.5 gives "126.5", while 1234567.0 gives "1.23457e+06".
    return QString::number(versionNumber, 'g', 6);
}

MxHttpRequest* WebApiSchool::postTokenPlatform(const QString& url, const QString& platform, Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    return postParam(url, p, std::move(callback));
}

MxHttpRequest* WebApiSchool::getNetworkList(const QString& platform, Callback callback)
{
    return postTokenPlatform(urlNetworkList, platform, std::move(callback));
}

MxHttpRequest* WebApiSchool::checkVersion(Callback callback)
{
    // With no global instance the version falls back to 0.0, which is sent as "0".
    MxQmlGlobalVar* g = MxQmlGlobalVar::instance();
    MxJsonParam p;
    p.addParam(QStringLiteral("version_code"), versionCodeText(g ? g->versionNumber() : 0.0));
    return postParam(urlCheckVersion, p, std::move(callback));
}

MxHttpRequest* WebApiSchool::checkQianbi(const QString& platform, const QString& uuid, Callback callback)
{
    MxJsonParam p;
    addTokenPlatform(p, platform);
    // uuid is sent as given, even when empty.
    p.addParam(QStringLiteral("uuid"), uuid);
    return postParam(urlCheckQianbi, p, std::move(callback));
}

MxHttpRequest* WebApiSchool::getCourseVideoType(const QString& platform, Callback callback)
{
    return postTokenPlatform(urlCourseVideoType, platform, std::move(callback));
}

MxHttpRequest* WebApiSchool::getPopImage(const QString& platform, Callback callback)
{
    return postTokenPlatform(urlPopImage, platform, std::move(callback));
}
