#include "app/QmlTypeRegistry.h"
#include "app/MaterialItem.h"
#include "app/MxQmlGlobalVar.h"
#include "app/NetworkHostItem.h"
#include "app/UserInfo.h"
#include "player/PlayerQmlTypes.h"
#include "player/TSYVLCVideoPlayer.h"
#include "player/TSYVideoPlayer.h"
#include "quick/MxQuickWindow.h"
#include "quick/MxQuickWindowAttach.h"
#include "quick/MxStringLengthValidator.h"
#include "views/ViewKewenmulu.h"
#include "views/ViewShengzitongbu.h"
#include "webapi/WebApiSchoolPopImageItem.h"
#include "windows/WndAbout.h"
#include "windows/WndContract.h"
#include "windows/WndLogin.h"
#include "windows/WndMain.h"
#include "windows/WndModifyPWD.h"
#include "windows/WndMsgDialog.h"
#include "windows/WndSplash.h"
#include "windows/WndVideoCacheSetting.h"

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
    static bool done = false;
    if (done)
        return;
    done = true;

    // Windows (each also brings the Window revisions its QML uses).
    MxQuickWindow::registerWindowType<WndSplash>(uri, "CWndSplash");
    MxQuickWindow::registerWindowType<WndLogin>(uri, "CWndLogin");
    MxQuickWindow::registerWindowType<WndMsgDialog>(uri, "CWndMsgDialog");
    MxQuickWindow::registerWindowType<WndMain>(uri, "CWndMain");
    MxQuickWindow::registerWindowType<WndAbout>(uri, "CWndAbout");
    MxQuickWindow::registerWindowType<WndContract>(uri, "CWndContract");
    MxQuickWindow::registerWindowType<WndModifyPWD>(uri, "CWndModifyPWD");
    MxQuickWindow::registerWindowType<WndVideoCacheSetting>(uri, "CWndVideoCacheSetting");

    // Views and players.
    qmlRegisterType<ViewShengzitongbu>(uri, 1, 0, "CRTOViewShengzitongbu");
    qmlRegisterType<ViewKewenmulu>(uri, 1, 0, "CRTOViewKewenmulu");
    // CRTOViewKewenShengzi, CRTOViewKewenLangdu, CRTOViewBanjiMgr, CRTOViewZuoyeMgr,
    // CRTOViewShengziDetail: add here with their views.
    qmlRegisterType<TSYVideoPlayer>(uri, 1, 0, "CRTOTSYVideoPlayer");
    qmlRegisterType<TSYVLCVideoPlayer>(uri, 1, 0, "CRTOTSYVLCVideoPlayer");
    // CRTOViewXieziZishi, CRTOViewGuoxuejingdian, CRTOViewJibenBH, CRTOViewPianpangBS,
    // CRTOViewShengziCX, CRTOViewShufaketang, CRTOViewHanzijiazu: add here with their views.

    // The media modules ("QtAV", "VLCQt") that the player components import.
    PlayerQmlTypes::registerTypes();

    // Window framework.
    MxQuickWindow::registerQmlTypes(uri); // MxWindow, with its attached MxQuickWindowAttach
    qmlRegisterType<MxStringLengthValidator>(uri, 1, 0, "MxStringLengthValidator");
}
