/*
 * Opens each listed QML window once, using a temporary app folder and a database opened in it,
 * then waits and saves a screenshot of the window as a PNG in the folder given as the first
 * argument (the current folder when none is given). The exit code is the number of windows that
 * failed to open or failed to save, so 0 means every shot was written. Each file name is printed
 * whether or not saving it succeeded.
 */
#include "app/MxQmlGlobalVar.h"
#include "app/QmlTypeRegistry.h"
#include "db/MainDBContext.h"
#include "quick/MxQuickWindow.h"
#include "windows/WndAbout.h"
#include "windows/WndContract.h"
#include "windows/WndModifyPWD.h"
#include "windows/WndMsgDialog.h"
#include "windows/WndVideoCacheSetting.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out = app.arguments().value(1, QStringLiteral("."));
    QDir().mkpath(out);
    QTemporaryDir appDir;
    // QTemporaryDir removes the temporary folder when main returns; its path is published in the
    // variable before the database and the global object are opened.
    qputenv("TSY_APP_DIR", appDir.path().toUtf8());
    if (!MainDBContext::open(appDir.path()) || !MxQmlGlobalVar::create(MainDBContext::instance(), &app))
        return 1;
    MxQmlGlobalVar::instance()->setVideoCachePath(appDir.path());
    QmlTypeRegistry::registerGlobalObject();
    QmlTypeRegistry::registerAll();

    // type is the infoType given to a message dialog; -1 marks windows that take no info
    // properties.
    struct Shot { QString name; QString url; int type; };
    const QList<Shot> shots{
        {"msg_info", "qrc:/Windows/WndMsgDialog.qml", 0},
        {"msg_warn", "qrc:/Windows/WndMsgDialog.qml", 1},
        {"msg_error", "qrc:/Windows/WndMsgDialog.qml", 2},
        {"msg_success", "qrc:/Windows/WndMsgDialog.qml", 3},
        {"about", "qrc:/Windows/WndAbout.qml", -1},
        {"contract", "qrc:/Windows/WndContract.qml", -1},
        {"modifypwd", "qrc:/Windows/WndModifyPWD.qml", -1},
        {"videocache", "qrc:/Windows/WndVideoCacheSetting.qml", -1},
    };
    int failures = 0;
    for (const Shot &s : shots) {
        MxQuickWindow *w = MxQuickWindow::openWindow(QUrl(s.url), nullptr, false);
        if (!w) {
            ++failures;
            continue;
        }
        // Message dialogs get their text and type after they open; type 2 gets a different text
        // from the others.
        if (s.type >= 0) {
            w->setProperty("info", s.type == 2 ? QStringLiteral("网络连接失败，请检查网络设置后再试一次！")
                                               : QStringLiteral("这是一条提示信息，文字较长时会自动换行显示。"));
            w->setProperty("infoType", s.type);
        }
        // A local event loop runs for 600 ms so the window can lay out and paint before grabWindow
        // takes its picture.
        QEventLoop loop;
        QTimer::singleShot(600, &loop, &QEventLoop::quit);
        loop.exec();
        const QString file = out + QLatin1Char('/') + s.name + QStringLiteral(".png");
        if (!w->grabWindow().save(file))
            ++failures;
        std::printf("%s\n", qPrintable(file));
        // Each window is deleted before the next one opens, so only one shot window exists at a
        // time.
        delete w;
    }
    return failures;
}
