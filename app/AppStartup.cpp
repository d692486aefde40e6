#include "app/AppStartup.h"
#include "app/AppEnvironment.h"
#include "app/DemoScreens.h"
#include "app/InstanceLock.h"
#include "app/MxQmlGlobalVar.h"
#include "app/PlainMessageBox.h"
#include "app/QmlTypeRegistry.h"
#include "app/StartupChecks.h"
#include "db/MainDBContext.h"
#include "net/MxHttpClient.h"
#include "quick/MxQuickWindow.h"

#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QOpenGLContext>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScopedPointer>
#include <QSettings>
#include <QUrl>

const QString AppStartup::demoMsgBoxArg = QStringLiteral("--demo-msgbox");

AppStartup::Options AppStartup::defaultOptions()
{
    Options o;
    o.forceRendererFallback = qEnvironmentVariableIntValue("TSY_FORCE_GL_FALLBACK") == 1;
    o.restart = [] {
        // The new process must not be forced into the fallback again.
        qunsetenv("TSY_FORCE_GL_FALLBACK");
        return QProcess::startDetached(AppEnvironment::exePath(), QStringList());
    };
    return o;
}

bool AppStartup::rendererFallback(QSettings& ini, const std::function<bool()>& restart)
{
    const PlainMessageBox::Answer answer = PlainMessageBox::ask(
        QStringLiteral("提示"),
        QStringLiteral("您的电脑配置不支持“Tessaly校园极速版”。\n点击“确定”切换到“Tessaly校园普通版”；\n点击“取消”退出程序！"));
    if (answer != PlainMessageBox::Ok)
        return false;
    ini.setValue(StartupChecks::restartKey, StartupChecks::restartMarker);
    ini.setValue(StartupChecks::oglTypeKey, 2);
    ini.sync();
    if (!restart || !restart()) {
        PlainMessageBox::show(PlainMessageBox::Error, QStringLiteral("错误"),
                              QStringLiteral("无法重新启动程序，请从桌面快捷方式或安装目录里重新启动程序。"));
    }
    return false;
}

void AppStartup::applyFont(QApplication& app)
{
    // Debian has no YaHei; the Chinese face of Noto CJK (not its first, Japanese, face)
    // or WenQuanYi draws it instead.
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"),
                               {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setPixelSize(14);
    app.setFont(font);
}

bool AppStartup::setUp(QApplication& app, QSettings& ini, const Options& options)
{
    // 1. The renderer. Without a screen (offscreen, minimal) there may be no OpenGL at all
    //    and no one to answer the dialog; the renderer switch could not help there.
    QOpenGLContext* share = QOpenGLContext::globalShareContext();
    const bool glUsable = share && share->isValid();
    if (options.forceRendererFallback || (!glUsable && !PlainMessageBox::screenless()))
        return rendererFallback(ini, options.restart);
    if (!glUsable) {
        // Headless without OpenGL: Qt Quick draws in software instead of aborting.
        qWarning() << "No shared OpenGL context on the" << QGuiApplication::platformName()
                   << "platform; Qt Quick renders in software";
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    }

    // 2. The settings store.
    if (!MainDBContext::open()) {
        app.exit(0);
        return false;
    }

    // 3. The global state object.
    if (!MxQmlGlobalVar::create(MainDBContext::instance(), &app))
        return false;

    // 4. The QML types.
    QmlTypeRegistry::registerAll();

    // 5. The font.
    applyFont(app);

    // 6. The web API.
    MxHttpClient::instance()->setBaseUrl(AppEnvironment::apiHost());

    // 7. The end of the process.
    app.setQuitOnLastWindowClosed(true);
    return true;
}

int AppStartup::run(int argc, char** argv)
{
    const QStringList args = StartupChecks::arguments(argc, argv);
    const int godMode = StartupChecks::godMode(args);

    QScopedPointer<QSettings> ini(StartupChecks::openIni(AppEnvironment::iniPath()));

    // The lock is held to the end of the process.
    static InstanceLock* lock = new InstanceLock();
    if (StartupChecks::mustEnd(args, *ini, *lock))
        return 0;

    StartupChecks::applyGraphicsMode(StartupChecks::oglType(*ini));

    // The application gets no command line of its own: switches are ours alone.
    static int appArgc = 1;
    static char* appArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("Tessaly"), nullptr};
    QScopedPointer<QApplication> app(new QApplication(appArgc, appArgv));

    if (!setUp(*app, *ini, defaultOptions()))
        return 0;

    MxQmlGlobalVar* global = MxQmlGlobalVar::instance();
    if (godMode == 1)
        global->setGodMode(1);

    if (args.contains(demoMsgBoxArg)) {
        if (!DemoScreens::open())
            return 1;
    } else if (!MxQuickWindow::openWindow(QUrl(QStringLiteral("qrc:/Windows/WndSplash.qml")), nullptr, true)) {
        // Without its first window the client would run on invisibly, holding the lock.
        qWarning() << "The splash window cannot be opened";
        return 1;
    }
    return app->exec();
}
