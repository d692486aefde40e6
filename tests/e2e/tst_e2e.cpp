/*
 * Runs end-to-end scenarios of the client against the reference server through E2eHarness, one
 * QtTest slot per scenario. The client's globals can be set up only once per process, so the first
 * scenario to run uses this process and each later one re-runs this executable with its own
 * function name (and data tag) as the argument, passing or failing with that child's exit code.
 * Helpers in the anonymous namespace read the QML tree by objectName: the view stack's current
 * item and busy flag, text shown anywhere below an item, and list counts. Private members build on
 * them to wait for the login and main windows and to sign in; cleanup fails any scenario that left
 * QML warnings.
 */
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "BuildConfig.h"
#include "E2eHarness.h"
#include "app/AppEnvironment.h"
#include "app/MxQmlGlobalVar.h"
#include "app/StartupChecks.h"
#include "db/MainDBContext.h"
#include "quick/MxQuickWindow.h"
#include "windows/WndMain.h"
#include "windows/WndSplash.h"

namespace {
// The demo teacher's mobile number, used to sign in, to request a reset code and to check the
// prefilled login form.
const QString kDemoUser = QStringLiteral("13800138000");
// The password the reference server starts with for the demo teacher; registerAndReset changes it
// only on its own server, which is gone when that scenario ends.
const QString kDemoPwd = QStringLiteral("tessaly2026");
// Milliseconds; the polling loops step every 50 ms, so kWait / 50 gives 400 tries.
const int kWait = 20000;

// The client's globals exist once per process: every scenario after the first runs in a
// fresh child process of this executable.
bool g_clientStarted = false;

// Reads the lesson count for key "*|1|1" under "cases" from the server's catalogue file in the
// source tree; -1 when the file cannot be opened, and 0 when the key or array is missing, since
// the JSON accessors then yield empty values.
int lessonsOfGrade1Book1()
{
    QFile f(QStringLiteral(TSY_SOURCE_DIR "/server/content/api/pc/v1/material/catalog/list.json"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return QJsonDocument::fromJson(f.readAll()).object().value("cases").toObject().value("*|1|1").toArray().size();
}

// Returns the objectName of the viewStack's currentItem, or an empty string when there is no stack
// or no current item, which never equals a view name, so waits on a view keep polling.
QString currentView(MxQuickWindow* main)
{
    QQuickItem* stack = E2eHarness::item(main, "viewStack");
    if (!stack)
        return QString();
    auto* cur = stack->property("currentItem").value<QQuickItem*>();
    return cur ? cur->objectName() : QString();
}

// Waits until the view stack has no transition running (it ignores input meanwhile).
bool stackIdle(MxQuickWindow* main)
{
    // Polls at most 100 × 50 ms = 5 s; false when the stack is missing or still busy after that.
    QQuickItem* stack = E2eHarness::item(main, "viewStack");
    for (int i = 0; i < 100 && stack && stack->property("busy").toBool(); ++i)
        QTest::qWait(50);
    return stack && !stack->property("busy").toBool();
}

// Depth-first search over childItems. isVisible is the item's effective visibility, so text under
// a hidden parent does not count either.
bool showsText(QQuickItem* root, const QString& text)
{
    if (!root)
        return false;
    if (root->isVisible() && root->property("text").toString() == text)
        return true;
    for (QQuickItem* c : root->childItems()) {
        if (showsText(c, text))
            return true;
    }
    return false;
}

// -1 when the list item is missing, which keeps that case apart from an empty list whose count is
// 0.
int listCount(MxQuickWindow* main, const char* name)
{
    QQuickItem* l = E2eHarness::item(main, name);
    return l ? l->property("count").toInt() : -1;
}
}

// Every scenario but the first hands itself to a child process of its own and passes or
// fails with it.
#define E2E_IN_OWN_PROCESS()                                                   \
    do {                                                                       \
        bool childOk_ = false;                                                 \
        if (ranInChild(&childOk_)) {                                           \
            QVERIFY2(childOk_, "the scenario failed in its own process");      \
            return;                                                            \
        }                                                                      \
    } while (false)

// QtTest runs the private slots in declaration order; each scenario builds its own E2eHarness, so
// its server and temporary directories last only for that scenario.
class TstE2e : public QObject
{
    Q_OBJECT

private:
    // True when this scenario was run by a child process; *ok tells how it went.
    bool ranInChild(bool* ok)
    {
        // The first scenario to get here claims this process. A child started with one function
        // name runs only that scenario, so in the child it is again the first and runs in-process.
        if (!g_clientStarted) {
            g_clientStarted = true;
            return false;
        }
        // The "function:tag" form lets QtTest select a single data row on the command line, e.g.
        // "updatePanel:forced".
        QString name = QString::fromLatin1(QTest::currentTestFunction());
        if (QTest::currentDataTag())
            name += QLatin1Char(':') + QString::fromLatin1(QTest::currentDataTag());
        QProcess child;
        // The child's test log goes straight to this process's output, so its failures are visible
        // in the log.
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {name});
        // Three minutes; a child still running then is killed and counts as a failure.
        const bool finished = child.waitForFinished(180000);
        if (!finished)
            child.kill();
        *ok = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        return true;
    }

    // Polls up to kWait for a visible login window, then waits for it to be exposed and a further
    // 300 ms before returning it; nullptr on timeout.
    MxQuickWindow* waitLogin(E2eHarness& h)
    {
        MxQuickWindow* login = nullptr;
        for (int i = 0; i < kWait / 50 && !login; ++i) {
            login = h.window("wndLogin");
            if (!login)
                QTest::qWait(50);
        }
        if (login) {
            QTest::qWaitForWindowExposed(login);
            QTest::qWait(300);
        }
        return login;
    }

    // Same polling as waitLogin but returns as soon as the window is exposed, with no extra wait.
    MxQuickWindow* waitWindow(E2eHarness& h, const QString& name)
    {
        for (int i = 0; i < kWait / 50; ++i) {
            if (MxQuickWindow* w = h.window(name)) {
                QTest::qWaitForWindowExposed(w);
                return w;
            }
            QTest::qWait(50);
        }
        return nullptr;
    }

    // Stops at the first step that fails. setProperty returns true only for a declared property,
    // so a checkbox without a checked property also fails the chain.
    bool signIn(E2eHarness& h, MxQuickWindow* login, const QString& user, const QString& pwd, bool remember)
    {
        return h.setText(login, "tbLoginName", user) && h.setText(login, "tbLoginPWD", pwd)
            && E2eHarness::item(login, "cbRememberPWD")->setProperty("checked", remember)
            && h.click(login, "btnLogin");
    }

    // Waits for the main window, then up to kWait for the home view; the window is returned even
    // if the home view never appears, so a caller that needs the view checks currentView itself.
    MxQuickWindow* reachHome(E2eHarness& h)
    {
        MxQuickWindow* main = waitWindow(h, "wndMain");
        if (!main)
            return nullptr;
        for (int i = 0; i < kWait / 50 && currentView(main) != "ViewShengzitongbu"; ++i)
            QTest::qWait(50);
        return main;
    }

    // Starts the client against the running server and waits for its login window;
    // nullptr (the failed step in the log) when either fails.
    MxQuickWindow* openLogin(E2eHarness& h)
    {
        if (!h.startClient()) {
            qWarning("the client did not start");
            return nullptr;
        }
        MxQuickWindow* login = waitLogin(h);
        if (!login)
            qWarning("no login window");
        return login;
    }

    // From a fresh client to the home screen as the demo teacher; nullptr when a step fails.
    MxQuickWindow* signInHome(E2eHarness& h, bool remember = false)
    {
        MxQuickWindow* login = openLogin(h);
        if (!login)
            return nullptr;
        if (!signIn(h, login, kDemoUser, kDemoPwd, remember)) {
            qWarning("the login form could not be filled in");
            return nullptr;
        }
        MxQuickWindow* main = reachHome(h);
        if (!main)
            qWarning("no main window after signing in");
        return main;
    }

private slots:
    // TSY_SERVER_BIN comes from the build configuration; checked once before any scenario runs.
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral(TSY_SERVER_BIN)), "the reference server is not built");
    }

    // Runs after every scenario, including those whose process only waited on a child; that child
    // has already run the same check on its own warnings.
    void cleanup()
    {
        const QStringList warnings = E2eHarness::qmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    // First in declaration order, so in a full run this scenario is the one that runs in this
    // process.
    void startupToLogin()
    {
        E2E_IN_OWN_PROCESS();
        E2eHarness h("startup");
        QVERIFY(h.startServer());
        QVERIFY(h.startClient());
        // The splash must already be a visible window when startClient returns; it is not polled
        // for.
        MxQuickWindow* splash = h.window("wndSplash");
        QVERIFY(splash);
        QTest::qWaitForWindowExposed(splash);
        h.shot(splash, "splash");
        MxQuickWindow* login = waitLogin(h);
        QVERIFY(login);
        h.shot(login, "login");
        // The splash closes once the login window is up.
        QTRY_VERIFY(!h.window("wndSplash"));
        MxQmlGlobalVar* g = MxQmlGlobalVar::instance();
        // Two editions come from the server's catalogue; the login combo box shows the same two.
        QCOMPARE(g->materialItems().size(), 2);
        QVERIFY(!g->networkHostItems().isEmpty());
        QVERIFY(g->popImageItem());
        QCOMPARE(E2eHarness::item(login, "cbMaterial")->property("count").toInt(), 2);
        // The stored edition (none yet: the first) is preselected; the form is empty on a first start.
        QCOMPARE(E2eHarness::item(login, "cbMaterial")->property("currentIndex").toInt(), 0);
        QCOMPARE(E2eHarness::item(login, "tbLoginName")->property("text").toString(), QString());
        QVERIFY(E2eHarness::item(login, "btnLogin")->isEnabled());
        QVERIFY(h.messages().isEmpty());
        // Each step of the sequence went to the start-up log.
        QFile log(h.appDir() + "/infolog.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("载入教材列表成功")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("说文解字视频类型：2")));
        QVERIFY(text.contains(QStringLiteral("networkHostsChanged")));
        // The client never asked the process to quit during a normal start-up.
        QVERIFY(h.quits().isEmpty());
    }

    // Signs in, then goes through the pop-up image, a book's catalogue, an unshipped lesson
    // screen, an unshipped feature, a server error and finally closes the client.
    void signInToCatalogue()
    {
        E2E_IN_OWN_PROCESS();
        E2eHarness h("signin");
        QVERIFY(h.startServer());
        MxQuickWindow* main = signInHome(h);
        QVERIFY(main);
        QCOMPARE(currentView(main), QStringLiteral("ViewShengzitongbu"));
        QTRY_VERIFY(!h.window("wndLogin"));
        QCOMPARE(MxQmlGlobalVar::instance()->userInfo()->userNickname(), QStringLiteral("王老师"));
        QVERIFY(!MxQmlGlobalVar::instance()->userInfo()->token().isEmpty());

        // The pending pop-up image shows once over the home screen.
        QQuickItem* pop = E2eHarness::item(main, "popImageLayer");
        QTRY_VERIFY_WITH_TIMEOUT(pop->isVisible(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(E2eHarness::item(main, "popImage")->property("status").toInt(), 1, kWait);
        h.shot(main, "popimage");
        // is_pop reads 0 while the image is up; after returning home the layer is checked to stay
        // hidden.
        QCOMPARE(MxQmlGlobalVar::instance()->popImageItem()->is_pop, 0);
        QVERIFY(h.click(main, "popImageClose"));
        QTRY_VERIFY(!pop->isVisible());
        QTest::qWait(500);
        h.shot(main, "home");

        // Grade 1, first book.
        QVERIFY(stackIdle(main));
        QVERIFY(h.click(main, "btnBook_1_1"));
        QTRY_COMPARE_WITH_TIMEOUT(currentView(main), QStringLiteral("ViewKewenmulu"), kWait);
        // The catalogue is split across two columns with the left one taking the odd lesson: for n
        // = 7, muluL shows 4 and muluR shows 3.
        const int n = lessonsOfGrade1Book1();
        QVERIFY(n > 1);
        QTRY_COMPARE_WITH_TIMEOUT(listCount(main, "muluL"), (n + 1) / 2, kWait);
        QCOMPARE(listCount(main, "muluR"), n / 2);
        QTest::qWait(600);
        h.shot(main, "catalogue");
        // A lesson goes to its characters screen (shipped later): handed over, the catalogue stays.
        QVERIFY(stackIdle(main));
        // muluR_0 is the first lesson of the right-hand column.
        QVERIFY(h.click(main, "muluR_0"));
        QTRY_VERIFY(showsText(main->contentItem(), QStringLiteral("该功能暂未开放，敬请期待！")));
        auto* wndMain = qobject_cast<WndMain*>(main);
        // The lesson's parameters are held for the handed-over view, and they are dropped after
        // going back home.
        QVERIFY(wndMain->hasViewParam("ViewKewenShengzi"));
        QCOMPARE(currentView(main), QStringLiteral("ViewKewenmulu"));
        QVERIFY(stackIdle(main));
        QVERIFY(h.click(main, "btnMuluBack"));
        QTRY_COMPARE_WITH_TIMEOUT(currentView(main), QStringLiteral("ViewShengzitongbu"), kWait);
        QVERIFY(!E2eHarness::item(main, "popImageLayer")->isVisible());
        QTRY_VERIFY(!wndMain->hasViewParam("ViewKewenShengzi"));

        // A feature whose screen is not shipped leaves the home screen in place, with a notice.
        QVERIFY(stackIdle(main));
        QVERIFY(h.click(main, "btnXieziZishi"));
        QTRY_VERIFY(showsText(main->contentItem(), QStringLiteral("该功能暂未开放，敬请期待！")));
        h.shot(main, "notice");
        QVERIFY(stackIdle(main));
        QCOMPARE(currentView(main), QStringLiteral("ViewShengzitongbu"));
        QVERIFY(h.messages().isEmpty());

        // A catalogue the server cannot give: its message, and back on the home screen.
        QVERIFY(h.admin("fail", {{"path", "pc/v1/material/catalog/list"}, {"code", "500"},
                                 {"msg", "课文目录暂时无法获取"}, {"times", "1"}}));
        QVERIFY(stackIdle(main));
        QVERIFY(h.click(main, "btnBook_3_2"));
        QTRY_VERIFY_WITH_TIMEOUT(h.hasMessage(QStringLiteral("课文目录暂时无法获取")), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(currentView(main), QStringLiteral("ViewShengzitongbu"), kWait);
        // The earlier notices were not message boxes, so the failed catalogue gives the only one.
        QCOMPARE(h.messages().size(), 1);

        // Closing sends the exit notice and quits on its reply.
        main->close();
        // The harness records the client's quit request with code 0, and the server output shows
        // the exit notice was sent.
        QTRY_COMPARE_WITH_TIMEOUT(h.quits(), QList<int>{0}, kWait);
        QVERIFY(h.serverOutput().contains("/pc/v2/soft/exit"));
    }

    // A wrong password gives an error message box, then the form is checked to still sign in.
    void wrongPassword()
    {
        E2E_IN_OWN_PROCESS();
        E2eHarness h("wrongpwd");
        QVERIFY(h.startServer());
        MxQuickWindow* login = openLogin(h);
        QVERIFY(login);
        QVERIFY(signIn(h, login, kDemoUser, "wrong_pass1", false));
        QTRY_VERIFY_WITH_TIMEOUT(h.hasMessage(QStringLiteral("密码错误")), kWait);
        // The message type must be the error kind.
        QCOMPARE(h.messages().constLast().type, int(MxQmlGlobalVar::AlertError));
        // The login button is re-enabled once the failed request ends.
        QTRY_VERIFY(E2eHarness::item(login, "btnLogin")->isEnabled());
        QVERIFY(E2eHarness::item(login, "linkRegister")->isEnabled());
        h.shot(login, "after-error");
        // The form stays usable: the right password gets in.
        QVERIFY(signIn(h, login, kDemoUser, kDemoPwd, false));
        QVERIFY(reachHome(h));
    }

    // Registers a new mobile number with an SMS code, then resets the demo teacher's password
    // through the forgot-password view and signs in with the new one.
    void registerAndReset()
    {
        E2E_IN_OWN_PROCESS();
        const QString mobile = QStringLiteral("13912345678");
        E2eHarness h("register");
        QVERIFY(h.startServer());
        MxQuickWindow* login = openLogin(h);
        QVERIFY(login);

        QVERIFY(h.click(login, "linkRegister"));
        QTRY_VERIFY(E2eHarness::item(login, "registerView"));
        QTest::qWait(300);
        QVERIFY(h.setText(login, "tbRegisterName", mobile));
        QVERIFY(h.click(login, "btnRegisterSms"));
        // smsCode reads the server's printed codes; polling it waits until the code has been sent.
        QTRY_VERIFY_WITH_TIMEOUT(!h.smsCode(mobile).isEmpty(), kWait);
        // The cool-down holds the button.
        QTRY_VERIFY(!E2eHarness::item(login, "btnRegisterSms")->isEnabled());
        // The code is read again from the server output when filling the field.
        QVERIFY(h.setText(login, "tbRegisterCode", h.smsCode(mobile)));
        QVERIFY(h.setText(login, "tbRegisterPWD", "first@pass1"));
        h.shot(login, "register");
        QVERIFY(h.click(login, "btnRegisterSubmit"));
        QTRY_VERIFY_WITH_TIMEOUT(h.hasMessage(QStringLiteral("注册成功，请继续登录。")), kWait);
        QTRY_VERIFY(E2eHarness::item(login, "loginView")->isVisible());

        QVERIFY(h.click(login, "linkForgot"));
        QTRY_VERIFY(E2eHarness::item(login, "forgotView") && E2eHarness::item(login, "forgotView")->isVisible());
        QTest::qWait(300);
        // A second code for the same number within a minute: the server's message, the form stays usable.
        QVERIFY(h.setText(login, "tbForgotName", mobile));
        // Counting the messages before the click makes any new box count, whatever its text.
        const int before = h.messages().size();
        QVERIFY(h.click(login, "btnForgotSms"));
        QTRY_VERIFY_WITH_TIMEOUT(h.messages().size() > before, kWait);
        QVERIFY(h.messages().constLast().text.contains(QStringLiteral("验证码发送过于频繁")));
        QTRY_VERIFY(E2eHarness::item(login, "btnForgotSms")->isEnabled());

        // Reset the demo teacher's password and sign in with the new one.
        QVERIFY(h.setText(login, "tbForgotName", kDemoUser));
        QVERIFY(h.click(login, "btnForgotSms"));
        QTRY_VERIFY_WITH_TIMEOUT(!h.smsCode(kDemoUser).isEmpty(), kWait);
        QTRY_VERIFY(!E2eHarness::item(login, "btnForgotSms")->isEnabled());
        QVERIFY(h.setText(login, "tbForgotCode", h.smsCode(kDemoUser)));
        QVERIFY(h.setText(login, "tbForgotPWD", "second@pass2"));
        h.shot(login, "forgot");
        QVERIFY(h.click(login, "btnForgotSubmit"));
        QTRY_VERIFY_WITH_TIMEOUT(h.hasMessage(QStringLiteral("修改成功，请继续登录。")), kWait);
        QTRY_VERIFY(E2eHarness::item(login, "loginView")->isVisible());

        QVERIFY(signIn(h, login, kDemoUser, "second@pass2", false));
        QVERIFY(reachHome(h));
    }

    // Two client starts must share one app directory, but the client starts only once per process:
    // the first start runs in a child of this scenario, flagged by TSY_E2E_FIRST_START and pointed
    // at this harness's directory through TSY_E2E_APP_DIR.
    void rememberedPassword()
    {
        E2E_IN_OWN_PROCESS();
        E2eHarness h("remember");
        QVERIFY(h.startServer());
        // In the child, ranInChild finds this the first scenario, so it runs here and just signs
        // in with the tick set; its harness starts its own server.
        if (qEnvironmentVariableIsSet("TSY_E2E_FIRST_START")) {
            // First start (a child of the scenario): sign in with the password remembered.
            QVERIFY(signInHome(h, true));
            return;
        }
        QProcess first;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TSY_E2E_FIRST_START", "1");
        env.insert("TSY_E2E_APP_DIR", h.appDir());
        env.remove("TSY_APP_DIR");
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(QCoreApplication::applicationFilePath(), {"rememberedPassword"});
        // Two minutes for the whole first start; its exit code is QtTest's failure count.
        QVERIFY(first.waitForFinished(120000));
        QCOMPARE(first.exitCode(), 0);

        // Next start: name and password are there and the box is ticked.
        MxQuickWindow* login = openLogin(h);
        QVERIFY(login);
        QCOMPARE(E2eHarness::item(login, "tbLoginName")->property("text").toString(), kDemoUser);
        QCOMPARE(E2eHarness::item(login, "tbLoginPWD")->property("text").toString(), kDemoPwd);
        QVERIFY(E2eHarness::item(login, "cbRememberPWD")->property("checked").toBool());
        h.shot(login, "prefilled");

        // Signing in without the tick forgets the password.
        E2eHarness::item(login, "cbRememberPWD")->setProperty("checked", false);
        QVERIFY(h.click(login, "btnLogin"));
        QVERIFY(reachHome(h));
        // The client's stored settings show the password cleared and the remember flag off after
        // signing in without the tick.
        MainDBContext* db = MxQmlGlobalVar::instance()->dbContext();
        QCOMPARE(db->value(MxQmlGlobalVar::kLoginPWD).toString(), QString());
        QCOMPARE(db->value(MxQmlGlobalVar::kUserREMPWD).toBool(), false);
    }

    // After the server expires every token, the next request gets the expiry message, the client
    // quits with 0, asks to start this same executable with no arguments and leaves the restart
    // marker in its ini.
    void tokenExpiredRestarts()
    {
        E2E_IN_OWN_PROCESS();
        E2eHarness h("token");
        QVERIFY(h.startServer());
        MxQuickWindow* main = signInHome(h);
        QVERIFY(main);
        QTRY_VERIFY_WITH_TIMEOUT(E2eHarness::item(main, "popImageLayer")->isVisible(), kWait);
        QVERIFY(h.click(main, "popImageClose"));
        // Tokens are expired only after the pop-up is closed, so the book click is the first
        // request made with the expired token.
        QVERIFY(h.admin("expire-tokens"));
        QVERIFY(stackIdle(main));
        QVERIFY(h.click(main, "btnBook_2_1"));
        QTRY_VERIFY_WITH_TIMEOUT(h.hasMessage(QStringLiteral("您的登录已失效，请重新登录！")), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(h.quits(), QList<int>{0}, kWait);
        QCOMPARE(h.starts().size(), 1);
        QCOMPARE(h.starts().first().first, QCoreApplication::applicationFilePath());
        QVERIFY(h.starts().first().second.isEmpty());
        // The new process may take over the single-instance lock from this one.
        QSettings ini(AppEnvironment::iniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value(StartupChecks::restartKey).toString(), StartupChecks::restartMarker);
    }

    // Two rows; their names are the data tags a child receives, e.g. "updatePanel:optional".
    void updatePanel_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::newRow("optional") << false;
        QTest::newRow("forced") << true;
    }

    void updatePanel()
    {
        QFETCH(bool, forced);
        E2E_IN_OWN_PROCESS();
        E2eHarness h(forced ? "update-forced" : "update-optional");
        QVERIFY(h.startServer());
        // The server announces version 1.2.7 (code 127) as optional or 1.2.8 (code 128) as forced.
        QVERIFY(h.admin("update", {{"version_code", forced ? "128" : "127"},
                                   {"version", forced ? "1.2.8" : "1.2.7"},
                                   {"is_force", forced ? "1" : "0"},
                                   {"content", "修复若干问题，提升稳定性。"}}));
        QVERIFY(h.startClient());
        MxQuickWindow* splash = h.window("wndSplash");
        QVERIFY(splash);
        QQuickItem* panel = E2eHarness::item(splash, "updatePanel");
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), kWait);
        QTest::qWaitForWindowExposed(splash);
        QTest::qWait(300);
        h.shot(splash, "panel");
        QCOMPARE(splash->property("updateVer").toString(), QString(forced ? "1.2.8" : "1.2.7"));
        // A forced update disables the button to decline.
        QCOMPARE(E2eHarness::item(splash, "btnUpgradeNo")->isEnabled(), !forced);

        if (!forced) {
            // Declining goes on with the start-up.
            QVERIFY(h.click(splash, "btnUpgradeNo"));
            QVERIFY(waitLogin(h));
            QVERIFY(h.messages().isEmpty());
            return;
        }

        auto* wnd = qobject_cast<WndSplash*>(splash);
        // Counts dlpChanged emissions to show that download progress was reported.
        QSignalSpy progress(wnd, &WndSplash::dlpChanged);
        QVERIFY(h.click(splash, "btnUpgradeYes"));
        QVERIFY(!panel->isVisible());
        // Without an updater beside the program the package stays and the client keeps running.
        QTRY_VERIFY_WITH_TIMEOUT(h.hasMessage(QStringLiteral("temp.zip")), kWait);
        QVERIFY(progress.size() > 0);
        QVERIFY(wnd->updateTotal() > 0);
        // writed equals updateTotal when the whole package has been downloaded.
        QCOMPARE(wnd->writed(), wnd->updateTotal());
        QCOMPARE(E2eHarness::item(splash, "downloadText")->property("text").toString(),
                 QStringLiteral("下载更新文件：100%"));
        h.shot(splash, "downloaded");
        QFile zip(h.appDir() + "/temp.zip");
        QVERIFY(zip.open(QIODevice::ReadOnly));
        // A zip file begins with the bytes "PK".
        QCOMPARE(zip.read(2), QByteArray("PK"));
        QVERIFY(h.quits().isEmpty());
        QVERIFY(h.starts().isEmpty());

        // With an updater in place the package is handed over and the client quits.
        QFile updater(WndSplash::updaterPath());
        QVERIFY(updater.open(QIODevice::WriteOnly));
        updater.write("#!/bin/sh\nexit 0\n");
        updater.close();
        updater.setPermissions(updater.permissions() | QFileDevice::ExeOwner);
        // An empty string is the expected result of a successful hand-over.
        QCOMPARE(wnd->startUpdate(), QString());
        QCOMPARE(h.starts().size(), 1);
        QCOMPARE(h.starts().first().first, WndSplash::updaterPath());
        QCOMPARE(h.quits(), QList<int>{0});
    }

    // The server answers the video server list with 503 and a message, so start-up shows that
    // error and quits without a login window.
    void networkListFailure()
    {
        E2E_IN_OWN_PROCESS();
        E2eHarness h("netlist-fail");
        QVERIFY(h.startServer());
        QVERIFY(h.admin("fail", {{"path", "pc/v1/school/network/list"},
                                 {"code", "503"},
                                 {"msg", "视频服务器列表维护中，请稍后再试"}}));
        QVERIFY(h.startClient());
        QTRY_VERIFY_WITH_TIMEOUT(h.hasMessage(QStringLiteral("视频服务器列表维护中，请稍后再试")), kWait);
        QCOMPARE(h.messages().constFirst().type, int(MxQmlGlobalVar::AlertError));
        QTRY_COMPARE_WITH_TIMEOUT(h.quits(), QList<int>{0}, kWait);
        // Waiting 500 ms after the quit would let a late login window show up before the check.
        QTest::qWait(500);
        QVERIFY(!h.window("wndLogin"));
    }

    // No server is started and the client points at a port nobody listens on, so loading the
    // material list fails with exactly one message and the client quits with 0.
    void serverNotRunning()
    {
        E2E_IN_OWN_PROCESS();
        E2eHarness h("server-down");
        h.useDeadPort();
        QVERIFY(h.startClient());
        QTRY_VERIFY_WITH_TIMEOUT(h.hasMessage(QStringLiteral("系统运行错误：无法获取教材列表数据，请稍候再试！")), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(h.quits(), QList<int>{0}, kWait);
        QCOMPARE(h.messages().size(), 1);
        QTest::qWait(500);
        QVERIFY(!h.window("wndLogin"));
    }
};

// The graphics mode and QSG_RENDER_LOOP are set before QApplication exists; argv goes to qExec, so
// a child started with a function name runs only that scenario.
int main(int argc, char** argv)
{
    StartupChecks::applyGraphicsMode(1);
    // Pictures are grabbed from windows that come and go: render on the GUI thread.
    qputenv("QSG_RENDER_LOOP", "basic");
    QApplication app(argc, argv);
    TstE2e tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_e2e.moc"
