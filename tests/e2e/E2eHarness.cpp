/*
 * Drives end-to-end runs of the client against a local server process. startServer picks a free
 * port, generates a few media files with a Python script, launches the server under "timeout 300"
 * and polls until its port accepts connections. startClient then writes that address into the
 * client's ini and starts the app up to the splash window. Tests find windows and items by
 * objectName, click and type, take numbered screenshots and post admin form requests. In the
 * background, a 100 ms timer records, screenshots and closes each newly shown message box. Quit
 * and start requests are only recorded, and QML warnings are collected through a chained message
 * handler.
 */
#include "E2eHarness.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include "BuildConfig.h"
#include "app/AppEnvironment.h"
#include "app/AppStartup.h"
#include "quick/MxQuickWindow.h"
#include "windows/WndProcessActions.h"

namespace {
// A Qt message handler is a plain function, so the previous handler and the gathered warnings live
// at file scope.
QtMessageHandler g_previousHandler = nullptr;
QStringList g_qmlWarnings;

// Keeps only non-debug, non-info messages that mention a qrc:/Windows/ file. Every message is
// still passed on to the handler installed before.
void collectQmlWarnings(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    if (type != QtDebugMsg && type != QtInfoMsg && msg.contains(QLatin1String("qrc:/Windows/")))
        g_qmlWarnings.append(msg);
    if (g_previousHandler)
        g_previousHandler(type, ctx, msg);
}

// Binding to port 0 makes the system choose a free port. The listener closes when s leaves scope,
// so the returned port is free for the server to bind. It returns 0 when listening fails.
int freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

QString screensDir()
{
    // The environment variable overrides the build-time default, and the folder is created on each
    // call.
    const QString d = qEnvironmentVariable("TSY_SCREENS_DIR", QStringLiteral(TSY_SCREENS_DIR));
    QDir().mkpath(d);
    return d;
}
}

E2eHarness::E2eHarness(const QString& scenario, QObject* parent)
    : QObject(parent)
    , m_scenario(scenario)
{
    // Merged channels put stderr into the same stream, so serverOutput and smsCode see everything
    // the server prints.
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    g_previousHandler = qInstallMessageHandler(collectQmlWarnings);
    connect(&m_msgTimer, &QTimer::timeout, this, &E2eHarness::pollMessageBoxes);
    m_msgTimer.start(100);
    // The quit and start hooks record their arguments instead of acting, and the start hook
    // reports success to the caller.
    WndProcessActions::setQuitAction([this](int code) { m_quits.append(code); });
    WndProcessActions::setStartAction([this](const QString& program, const QStringList& args) {
        m_starts.append({program, args});
        return true;
    });
}

E2eHarness::~E2eHarness()
{
    // Restores the handler that was in place before this harness installed its own.
    qInstallMessageHandler(g_previousHandler);
    stopServer();
}

QStringList E2eHarness::qmlWarnings()
{
    return g_qmlWarnings;
}

QString E2eHarness::appDir() const
{
    // A non-empty TSY_E2E_APP_DIR replaces the temporary folder.
    const QString given = qEnvironmentVariable("TSY_E2E_APP_DIR");
    return given.isEmpty() ? m_appDir.path() : given;
}

QString E2eHarness::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

// Extra arguments follow the standard ones. A failed media run only logs a warning. The readiness
// loop makes at most 100 tries of a 200 ms connect plus a 100 ms wait, about 30 seconds, and gives
// up early if the server exits. On failure it logs the server output and returns false.
bool E2eHarness::startServer(const QStringList& extraArgs)
{
    m_port = freePort();
    QStringList args{QStringLiteral("--port"), QString::number(m_port),
                     QStringLiteral("--data-dir"), m_dataDir.path(),
                     QStringLiteral("--content-dir"), QStringLiteral(TSY_SOURCE_DIR "/server/content"),
                     QStringLiteral("--media-dir"), m_mediaDir.path()};
    args << extraArgs;
    // The few media files these screens show (the pop-up image, the teacher's picture).
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gen.start(QStringLiteral("python3"),
              {QStringLiteral(TSY_SOURCE_DIR "/server/media/gen_media.py"), QStringLiteral("--content"),
               QStringLiteral(TSY_SOURCE_DIR "/server/content"), QStringLiteral("--out"), m_mediaDir.path(),
               QStringLiteral("--tiny"), QStringLiteral("--only"), QStringLiteral("common/pop/|avatars/teacher")});
    if (!gen.waitForFinished(60000) || gen.exitCode() != 0)
        qWarning() << "media generator failed";
    // Bounded life: a test process that crashes must not leave its server behind.
    m_server.start(QStringLiteral("timeout"), QStringList{QStringLiteral("300"), QStringLiteral(TSY_SERVER_BIN)} + args);
    if (!m_server.waitForStarted(5000))
        return false;
    for (int i = 0; i < 100; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (s.waitForConnected(200))
            return true;
        if (m_server.state() != QProcess::Running)
            break;
        QTest::qWait(100);
    }
    qWarning().noquote() << serverOutput();
    return false;
}

void E2eHarness::stopServer()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    // Asks the server to end, then waits 3 seconds before killing it and waiting 2 more.
    m_server.terminate();
    if (!m_server.waitForFinished(3000)) {
        m_server.kill();
        m_server.waitForFinished(2000);
    }
}

QString E2eHarness::serverOutput()
{
    // readAll consumes what it returns, so output is accumulated here and every call sees the
    // whole log from the start.
    m_serverOut += QString::fromUtf8(m_server.readAll());
    return m_serverOut;
}

// Posts the fields url-encoded to admin/<action> and blocks in a local event loop until the reply
// finishes. It returns true only when the JSON body has "code" 200; a network error or non-JSON
// body gives an empty object and false.
bool E2eHarness::admin(const QString& action, const QMap<QString, QString>& fields)
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(baseUrl() + QStringLiteral("admin/") + action));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QUrlQuery q;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        q.addQueryItem(it.key(), it.value());
    QNetworkReply* reply = nam.post(req, q.toString(QUrl::FullyEncoded).toUtf8());
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject o = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return o.value(QStringLiteral("code")).toInt() == 200;
}

QString E2eHarness::smsCode(const QString& mobile)
{
    // The mobile number is escaped so its characters match literally. All matches in the full log
    // are walked and the last one wins, so a resent code replaces an earlier one; the result is
    // empty when none was printed.
    const QRegularExpression re(QStringLiteral("\\[sms\\] %1 的验证码：(\\d+)").arg(QRegularExpression::escape(mobile)));
    QString code;
    auto it = re.globalMatch(serverOutput());
    while (it.hasNext())
        code = it.next().captured(1);
    return code;
}

void E2eHarness::useDeadPort()
{
    // Takes a free port without starting a server on it, so baseUrl then points at a port no
    // server from this harness listens on.
    m_port = freePort();
}

bool E2eHarness::startClient()
{
    qputenv("TSY_APP_DIR", appDir().toUtf8());
    {
        QSettings ini(AppEnvironment::iniPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("api_host"), baseUrl());
        ini.setValue(QStringLiteral("content_host"), baseUrl());
        ini.sync();
    }
    QSettings ini(AppEnvironment::iniPath(), QSettings::IniFormat);
    AppStartup::Options opts;
    // A renderer restart is recorded as a pseudo-program entry and reported as successful.
    opts.restart = [this] {
        m_starts.append({QStringLiteral("<renderer restart>"), {}});
        return true;
    };
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || !AppStartup::setUp(*app, ini, opts))
        return false;
    // The test ends the process, not the last window.
    app->setQuitOnLastWindowClosed(false);
    // Success means the splash window opened.
    return MxQuickWindow::openWindow(QUrl(QStringLiteral("qrc:/Windows/WndSplash.qml")), nullptr, true) != nullptr;
}

MxQuickWindow* E2eHarness::window(const QString& objectName) const
{
    // Returns the first visible MxQuickWindow whose objectName matches; hidden windows are
    // skipped.
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        auto* q = qobject_cast<MxQuickWindow*>(w);
        if (q && q->isVisible() && q->objectName() == objectName)
            return q;
    }
    return nullptr;
}

// Depth-first search in pre-order over visual children (childItems), returning the first item
// whose objectName matches.
static QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* c : root->childItems()) {
        if (QQuickItem* hit = findItem(c, name))
            return hit;
    }
    return nullptr;
}

QQuickItem* E2eHarness::item(QQuickWindow* w, const QString& objectName)
{
    return w ? findItem(w->contentItem(), objectName) : nullptr;
}

bool E2eHarness::click(QQuickWindow* w, const QString& objectName)
{
    // Like a teacher, wait while the form is busy (a reply still on its way) before pressing.
    QQuickItem* it = nullptr;
    // Polls for up to 5 seconds until the item exists, is visible and is enabled. The click goes
    // to the item's centre mapped into scene coordinates.
    const bool ready = QTest::qWaitFor([&]() {
        it = item(w, objectName);
        return it && it->isVisible() && it->isEnabled();
    }, 5000);
    if (!ready)
        return false;
    const QPointF c = it->mapToScene(QPointF(it->width() / 2, it->height() / 2));
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, c.toPoint());
    return true;
}

bool E2eHarness::setText(QQuickWindow* w, const QString& objectName, const QString& text)
{
    QQuickItem* it = item(w, objectName);
    // False when there is no item or when setting "text" fails.
    return it && it->setProperty("text", text);
}

void E2eHarness::shot(QQuickWindow* w, const QString& name)
{
    if (!w)
        return;
    const QImage img = w->grabWindow();
    // Numbers shots per harness with two digits, including message box shots. For example,
    // scenario "login" and a third shot named "error" give "<dir>/login-03-error.png".
    const QString path = QStringLiteral("%1/%2-%3-%4.png")
                             .arg(screensDir(), m_scenario)
                             .arg(++m_shotNo, 2, 10, QLatin1Char('0'))
                             .arg(name);
    img.save(path);
}

bool E2eHarness::hasMessage(const QString& text) const
{
    // Substring match against the text of every message box recorded so far.
    for (const Message& m : m_messages) {
        if (m.text.contains(text))
            return true;
    }
    return false;
}

void E2eHarness::pollMessageBoxes()
{
    // Only visible, exposed WndMsgDialog windows are considered.
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        auto* q = qobject_cast<QQuickWindow*>(w);
        if (!q || !q->isVisible() || !q->inherits("WndMsgDialog") || !q->isExposed())
            continue;
        bool seen = false;
        // The seen list holds QPointers, so a destroyed box turns null and never matches a new
        // one. Each box is recorded and captured once.
        for (const QPointer<QQuickWindow>& s : m_seenBoxes)
            seen = seen || s == q;
        if (seen)
            continue;
        m_seenBoxes.append(q);
        Message m;
        m.text = q->property("info").toString();
        m.type = q->property("infoType").toInt();
        m_messages.append(m);
        qInfo().noquote() << "message box:" << m.type << m.text;
        shot(q, QStringLiteral("msgbox"));
        QPointer<QQuickWindow> box(q);
        // Closes the box 150 ms later and does nothing if it has already been destroyed by then.
        QTimer::singleShot(150, this, [box] {
            if (box)
                box->close();
        });
    }
}
