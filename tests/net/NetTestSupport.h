#pragma once

#include "app/MxQmlGlobalVar.h"
#include "db/MainDBContext.h"
#include "net/MxHttpClient.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

// Every test process gets its own settings and config directories, set before Qt reads them.
namespace NetTestSupport {

inline QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

inline QString configDir()
{
    return scratch().path() + QStringLiteral("/config");
}

inline void prepareEnvironment()
{
    QDir().mkpath(configDir());
    QDir().mkpath(scratch().path() + QStringLiteral("/app"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir()));
    qputenv("TSY_APP_DIR", QFile::encodeName(scratch().path() + QStringLiteral("/app")));
}

// The global object that the result layer reports to and the token rule reads.
inline MxQmlGlobalVar* global()
{
    if (!MxQmlGlobalVar::instance()) {
        if (!MainDBContext::instance())
            MainDBContext::open(scratch().path() + QStringLiteral("/app"));
        MxQmlGlobalVar::create(MainDBContext::instance());
    }
    return MxQmlGlobalVar::instance();
}

inline void setToken(const QString& token)
{
    global()->userInfo()->setToken(token);
}

}  // namespace NetTestSupport

#define TSY_NET_TEST_MAIN(TestClass)                   \
    int main(int argc, char** argv)                    \
    {                                                  \
        NetTestSupport::prepareEnvironment();          \
        QGuiApplication app(argc, argv);               \
        TestClass tc;                                  \
        return QTest::qExec(&tc, argc, argv);          \
    }
