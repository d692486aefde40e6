#include "app/QmlTypeRegistry.h"
#include "app/MaterialItem.h"
#include "app/MxQmlGlobalVar.h"
#include "app/NetworkHostItem.h"
#include "app/UserInfo.h"
#include "quick/MxQuickWindow.h"
#include "quick/MxQuickWindowAttach.h"
#include "quick/MxStringLengthValidator.h"
#include "views/ViewKewenmulu.h"
#include "views/ViewShengzitongbu.h"
#include "webapi/WebApiSchoolPopImageItem.h"
#include "windows/WndLogin.h"
#include "windows/WndMain.h"
#include "windows/WndSplash.h"

#include <QQmlEngine>
#include <QtQml>

const char* const QmlTypeRegistry::uri = "Tessaly.Cbe";

static QObject* globalObjectFactory(QQmlEngine*, QJSEngine*)
{
    QObject* global = MxQmlGlobalVar::instance();
    // The object belongs to start-up and outlives every engine.
    if (global)
        QQmlEngine::setObjectOwnership(global, QQmlEngine::CppOwnership);
    return global;
}

void QmlTypeRegistry::registerGlobalObject()
{
    qmlRegisterSingletonType<MxQmlGlobalVar>(uri, 1, 0, "MxGlobal", globalObjectFactory);
    // Types reached through MxGlobal's properties.
    qmlRegisterUncreatableType<UserInfo>(uri, 1, 0, "UserInfo", QStringLiteral("MxGlobal.userInfo only"));
    qmlRegisterUncreatableType<MaterialItem>(uri, 1, 0, "MaterialItem", QStringLiteral("MxGlobal.materials only"));
    qmlRegisterUncreatableType<NetworkHostItem>(uri, 1, 0, "NetworkHostItem",
                                                QStringLiteral("MxGlobal.networkHosts only"));
    qmlRegisterUncreatableType<WebApiSchoolPopImageItem>(uri, 1, 0, "WebApiSchoolPopImageItem",
                                                         QStringLiteral("MxGlobal.popImageItem only"));
}

void QmlTypeRegistry::registerAll()
{
    // Windows.
    qmlRegisterType<WndSplash>(uri, 1, 0, "CWndSplash");
    qmlRegisterType<WndLogin>(uri, 1, 0, "CWndLogin");
    qmlRegisterType<WndMain>(uri, 1, 0, "CWndMain");

    // Views and players.
    qmlRegisterType<ViewShengzitongbu>(uri, 1, 0, "CRTOViewShengzitongbu");
    qmlRegisterType<ViewKewenmulu>(uri, 1, 0, "CRTOViewKewenmulu");

    // Window framework.
    qmlRegisterType<MxQuickWindow>(uri, 1, 0, "MxWindow");
    qmlRegisterType<MxStringLengthValidator>(uri, 1, 0, "MxStringLengthValidator");
}
