/*
 * Qt Test suite that drives the view base, list model, main window, splash and sign-in windows
 * against a temporary app directory and local TCP servers. RegistryView exposes the request
 * registry, SilentServer accepts requests and never answers so they stay in flight until aborted,
 * and UpdateServer serves a version offer plus the package it points at. hold() posts to the
 * silent server and records in m_finished the code each callback saw, so tests can tell which
 * requests were cancelled. initTestCase prepares the database, global QML object and types once,
 * and cleanup() resets the process actions and removes the ini file so that no test inherits
 * another's hooks or api_host.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QSettings>
#include <QFile>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "app/MxQmlGlobalVar.h"
#include "app/QmlTypeRegistry.h"
#include "db/MainDBContext.h"
#include "net/MxHttpClient.h"
#include "net/MxHttpRequest.h"
#include "net/MxJsonResult.h"
#include "quick/MxQuickWindow.h"
#include "views/KewenmuluItem.h"
#include "views/MxListModel.h"
#include "views/ViewBase.h"
#include "views/ViewKewenmulu.h"
#include "webapi/MaterialsParam.h"
#include "app/AppEnvironment.h"
#include "windows/WndLogin.h"
#include "windows/WndMain.h"
#include "windows/WndProcessActions.h"
#include "windows/WndSplash.h"

// A view that exposes the registry operations to the test.
class RegistryView : public ViewBase
{
    Q_OBJECT
public:
    using ViewBase::registerRequest;
    using ViewBase::removeRequest;
    // An empty name with abort set acts on every entry, as registryReplaceAndAbortOnLeave shows,
    // so destroying the view cancels whatever is still registered; registryDestroyAbortsAll checks
    // this.
    ~RegistryView() override { removeRequest(QString(), 0, true); }
};

// Item type of the list-model tests: three own properties after objectName.
class ModelItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
public:
    // The object name, e.g. "item-甲" for title 甲, gives the item a fourth property that
    // listModelRoles requires the model to leave out of its roles.
    ModelItem(const QString& t, int c, bool a, QObject* parent = nullptr)
        : QObject(parent), m_title(t), m_count(c), m_active(a)
    {
        setObjectName(QStringLiteral("item-") + t);
    }
    QString title() const { return m_title; }
    int count() const { return m_count; }
    bool active() const { return m_active; }

private:
    QString m_title;
    int m_count;
    bool m_active;
};

// Gives the test indexes that index() would refuse.
class ProbeModel : public MxListModel<ModelItem>
{
public:
    // createIndex skips the range checks, so listModelData can ask data() for row 2 or row -1
    // directly.
    QModelIndex at(int row) { return createIndex(row, 0); }
};

// Accepts connections and never answers, so requests stay in flight until aborted.
class SilentServer : public QTcpServer
{
public:
    SilentServer()
    {
        // Each socket is parented to the server so it stays open, is never read or written, and is
        // deleted along with the server.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection())
                s->setParent(this);
        });
        // Port 0 lets the system choose a free port, which url() then reads back.
        listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/hold").arg(serverPort()); }
};

// A tiny HTTP server: answers the version check with an offer whose package it serves
// itself, with the Content-Md5 header the test chooses.
class UpdateServer : public QTcpServer
{
public:
    // Served for every path except the version check; downloadChecksDigest compares both the
    // digest and the downloaded file against these exact bytes.
    QByteArray package = QByteArray("PK\x03\x04 update package body ").repeated(200);
    // Left empty, the package reply carries no Content-Md5 header at all.
    QByteArray md5Header;

    UpdateServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                s->setParent(this);
                // serve() may run several times per socket, because a request can arrive over more
                // than one readyRead.
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }

private:
    // Per-socket buffer that collects a request until its headers and body are complete; the entry
    // is dropped once the answer is written.
    QHash<QTcpSocket*, QByteArray> m_in;

    void serve(QTcpSocket* s)
    {
        // operator[] creates an empty buffer the first time a socket is seen.
        QByteArray& in = m_in[s];
        in += s->readAll();
        // Headers are not complete yet, so wait for the next readyRead.
        const int end = in.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // With no Content-Length header the body length stays 0, as for a GET.
        int length = 0;
        for (const QByteArray& line : in.left(end).split('\n')) {
            // Lowercasing makes the match case-insensitive, and mid(15) skips the 15 characters of
            // the name and colon: "Content-Length: 42" gives " 42", which is trimmed to 42.
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toInt();
        }
        // The full request is the header block, the 4-byte blank line and the body; until that
        // many bytes have arrived, wait.
        if (in.size() < end + 4 + length)
            return;
        // The path lies between the first space and the next one; the search for the second starts
        // at 5 because the method's space sits at index 3 for GET or 4 for POST. For "GET /pkg.zip
        // HTTP/1.1", left() keeps "GET /pkg.zip" and mid(4) leaves "/pkg.zip".
        const QByteArray path = in.left(in.indexOf(' ', 5)).mid(in.indexOf(' ') + 1);
        QByteArray body;
        QByteArray headers = "Content-Type: application/json\r\n";
        // The offer's url points back at this server, so the later download lands in the else
        // branch and gets the package.
        if (path.endsWith("school/version")) {
            body = QStringLiteral("{\"code\":200,\"msg\":\"成功\",\"data\":{\"version\":\"1.2.7\","
                                  "\"version_code\":127,\"is_force\":0,\"content\":\"说明\",\"url\":\"%1pkg.zip\"}}")
                       .arg(base()).toUtf8();
        } else {
            body = package;
            headers = "Content-Type: application/zip\r\n";
            if (!md5Header.isEmpty())
                headers += "Content-Md5: " + md5Header + "\r\n";
        }
        // Content-Length counts bytes of the UTF-8 body, and Connection: close with the disconnect
        // below ends the response for the client.
        s->write("HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
                 + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
        m_in.remove(s);
    }
};

class TstViews : public QObject
{
    Q_OBJECT

private:
    // Serves as the app directory for the whole run: initTestCase points TSY_APP_DIR at it and
    // opens the database there.
    QTemporaryDir m_appDir;
    // Created in initTestCase and deleted in cleanupTestCase, which also frees the sockets it
    // holds open.
    SilentServer* m_server = nullptr;
    // Cleared by init() so each test sees only its own callbacks.
    QMap<QString, int> m_finished; // request tag -> code its callback saw

    // The silent server never replies, so the callback runs only after an abort, and the code it
    // records tells whether and how the request ended. The returned request is what the tests
    // register in views.
    MxHttpRequest* hold(const QString& tag)
    {
        return MxHttpClient::instance()->post(m_server->url(), nullptr, this,
                                              [this, tag](QObject*, QNetworkReply* reply) {
                                                  MxJsonResult r(reply);
                                                  m_finished.insert(tag, r.code);
                                              },
                                              MxHttpClient::BodyMultiPart);
    }

    WndMain* newMain()
    {
        auto* w = new WndMain();
        return w;
    }

    // Creates missing parent folders first, then a one-byte file; a failed open makes QVERIFY
    // return from this helper only.
    static void touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

private slots:
    void initTestCase()
    {
        // Everything below stores data under this directory, so the run stops early if it could
        // not be created.
        QVERIFY(m_appDir.isValid());
        // Offscreen has no OpenGL: windows shown here draw in software.
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        // Set before the database is opened, so code that reads the app directory from the
        // environment finds the temporary one.
        qputenv("TSY_APP_DIR", m_appDir.path().toUtf8());
        QVERIFY(MainDBContext::open(m_appDir.path()));
        QVERIFY(MxQmlGlobalVar::create(MainDBContext::instance(), qApp));
        QmlTypeRegistry::registerGlobalObject();
        QmlTypeRegistry::registerAll();
        // Shared by every registry test through hold() and by closeQuitsWithoutReply.
        m_server = new SilentServer();
        QVERIFY(m_server->isListening());
    }

    void cleanupTestCase()
    {
        delete m_server;
    }

    // Without this, a callback recorded by an earlier test could satisfy a later QTRY check.
    void init() { m_finished.clear(); }
    void cleanup()
    {
        // Tests install start and quit lambdas that capture their own locals by reference, so the
        // hooks must be reset before those locals are gone.
        WndProcessActions::resetActions();
        // Removing the ini file keeps an api_host written by one test from reaching the next.
        QFile::remove(AppEnvironment::iniPath());
    }

    void setApiHost(const QString& base)
    {
        // The ini file is synced at once so a reader that opens the file right after sees the new
        // api_host.
        QSettings ini(AppEnvironment::iniPath(), QSettings::IniFormat);
        ini.setValue("api_host", base);
        ini.sync();
        // Endpoints compose their addresses from the client's base, as start-up sets it.
        MxHttpClient::instance()->setBaseUrl(base);
    }

    // --- request registry -------------------------------------------------------------

    void registryReplaceAndAbortOnLeave()
    {
        RegistryView view;
        MxHttpRequest* first = hold("first");
        MxHttpRequest* second = hold("second");
        QVERIFY(first && second);
        view.registerRequest("loadMulu", first);
        // Registering a second request under the same name replaces the first entry rather than
        // adding a second one.
        view.registerRequest("loadMulu", second);
        QCOMPARE(view.requestCount(), 1);
        QCOMPARE(view.request("loadMulu"), second);

        // Leaving the screen aborts what is registered: the second request only.
        view.removeRequest(QString(), 0, true);
        QCOMPARE(view.requestCount(), 0);
        QTRY_VERIFY(m_finished.contains("second"));
        QCOMPARE(m_finished.value("second"), int(MxJsonResult::CodeCancelled));
        // Gives a wrongly aborted first request time to report before the test asserts it is still
        // running.
        QTest::qWait(50);
        QVERIFY(!m_finished.contains("first"));

        // The replaced request left the registry without being aborted, so the test ends it
        // itself.
        first->abort();
        QTRY_COMPARE(m_finished.value("first"), int(MxJsonResult::CodeCancelled));
    }

    void registryRemove_data()
    {
        // One row per call: the name to remove, the code passed, the abort flag, whether the entry
        // is expected to remain, and whether its request is expected to be cancelled.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("abort");
        QTest::addColumn<bool>("entryLeft");
        QTest::addColumn<bool>("aborted");

        // With the cancelled code the entry stays and nothing is cancelled, even with abort set; a
        // name that is not registered touches nothing; an empty name applies to every entry.
        QTest::newRow("cancelled code is silent") << "a" << -1002 << true << true << false;
        QTest::newRow("failure without abort") << "a" << 500 << false << false << false;
        // Code 0 with abort removes the entry and cancels its request, while a failure code
        // without abort removes it and leaves the request running.
        QTest::newRow("success with abort") << "a" << 0 << true << false << true;
        QTest::newRow("unknown name aborts nothing") << "never" << 0 << true << true << false;
        QTest::newRow("all, cancelled code") << "" << -1002 << true << true << false;
        QTest::newRow("all, no abort") << "" << 0 << false << false << false;
    }

    void registryRemove()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(bool, abort);
        QFETCH(bool, entryLeft);
        QFETCH(bool, aborted);

        RegistryView view;
        MxHttpRequest* req = hold("a");
        QVERIFY(req);
        view.registerRequest("a", req);
        view.removeRequest(name, code, abort);
        QCOMPARE(view.hasRequest("a"), entryLeft);
        // Waits long enough that a cancellation would already have reached m_finished before its
        // absence is asserted.
        QTest::qWait(50);
        QCOMPARE(m_finished.contains("a"), aborted);
        if (aborted)
            QCOMPARE(m_finished.value("a"), int(MxJsonResult::CodeCancelled));
        // Leave nothing running for the next row.
        if (!aborted) {
            req->abort();
            QTRY_VERIFY(m_finished.contains("a"));
        }
    }

    void registryDestroyAbortsAll()
    {
        auto* view = new RegistryView();
        // Both requests stay in flight because the silent server never answers; only the view's
        // destructor can end them.
        view->registerRequest("one", hold("one"));
        view->registerRequest("two", hold("two"));
        QCOMPARE(view->requestCount(), 2);
        delete view;
        QTRY_COMPARE(m_finished.size(), 2);
        QCOMPARE(m_finished.value("one"), int(MxJsonResult::CodeCancelled));
        QCOMPARE(m_finished.value("two"), int(MxJsonResult::CodeCancelled));
    }

    void registryForgetsFinishedRequest()
    {
        // A request that ended and was deleted must not leave a dangling entry to abort.
        RegistryView view;
        MxHttpRequest* req = hold("gone");
        view.registerRequest("gone", req);
        req->abort();
        QTRY_VERIFY(m_finished.contains("gone"));
        // QTRY_VERIFY lets the entry disappear on a later turn of the event loop rather than at
        // the moment of the abort.
        QTRY_VERIFY(view.request("gone") == nullptr);
        view.removeRequest(QString(), 0, true);
        QCOMPARE(view.requestCount(), 0);
    }

    void stateNotifyForms()
    {
        RegistryView view;
        // The spy watches the three-argument signal, so the test requires the shorter calls to
        // arrive as that signal, filled in with -1 and an invalid QVariant.
        QSignalSpy spy(&view, qOverload<int, int, QVariant>(&ViewBase::stateNotify));
        view.stateNotify(7);
        view.stateNotify(8, 3);
        emit view.stateNotify(9, 0, QStringLiteral("ok"));
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(0).at(0).toInt(), 7);
        QCOMPARE(spy.at(0).at(1).toInt(), -1);
        // QSignalSpy wraps each argument in a QVariant, so a QVariant parameter has to be
        // unwrapped with value<QVariant>() first.
        QVERIFY(!spy.at(0).at(2).value<QVariant>().isValid());
        QCOMPARE(spy.at(1).at(1).toInt(), 3);
        QVERIFY(!spy.at(1).at(2).value<QVariant>().isValid());
        QCOMPARE(spy.at(2).at(2).value<QVariant>().toString(), QStringLiteral("ok"));
    }

    // --- list model -------------------------------------------------------------------

    void listModelRoles()
    {
        MxListModel<ModelItem> model;
        const QHash<int, QByteArray> roles = model.roleNames();
        // Roles come from the item's own Q_PROPERTYs, in declaration order starting at
        // Qt::UserRole + 1 (257); the inherited objectName is not among them.
        QCOMPARE(roles.size(), 3);
        QCOMPARE(roles.value(257), QByteArray("title"));
        QCOMPARE(roles.value(258), QByteArray("count"));
        QCOMPARE(roles.value(259), QByteArray("active"));
        QVERIFY(!roles.values().contains("objectName"));
    }

    void listModelData_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("first title") << 0 << 257 << QVariant(QStringLiteral("甲"));
        QTest::newRow("second count") << 1 << 258 << QVariant(5);
        QTest::newRow("second active") << 1 << 259 << QVariant(true);
        // Row 2 equals the row count, and together with row -1, role 300 and the display role it
        // must give an invalid QVariant rather than an item value.
        QTest::newRow("row == count") << 2 << 257 << QVariant();
        QTest::newRow("negative row") << -1 << 257 << QVariant();
        QTest::newRow("unknown role") << 0 << 300 << QVariant();
        QTest::newRow("display role") << 0 << int(Qt::DisplayRole) << QVariant();
    }

    void listModelData()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        // Declared before the model, so they are destroyed after it.
        ModelItem a(QStringLiteral("甲"), 3, false);
        ModelItem b(QStringLiteral("乙"), 5, true);
        ProbeModel model;
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setItems({&a, &b});
        // setItems is expected to announce the new list with exactly one model reset.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.at(row), role), expected);
    }

    // --- main window: navigation, hand-over, servers, cache ------------------------------

    void viewFileTable_data()
    {
        // Types 0 to 11 each map to one QML file; 12, 100 and -1 fall outside the table and give
        // an empty string.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("file");
        QTest::newRow("0") << 0 << "Views/ViewShengzitongbu.qml";
        QTest::newRow("1") << 1 << "Views/ViewKewenmulu.qml";
        QTest::newRow("2") << 2 << "Views/ViewKewenShengzi.qml";
        QTest::newRow("3") << 3 << "Views/ViewKewenLangdu.qml";
        QTest::newRow("4") << 4 << "Views/ViewBanjiMgr.qml";
        QTest::newRow("5") << 5 << "Views/ViewZuoyeMgr.qml";
        QTest::newRow("6") << 6 << "Views/ViewShengziDetail.qml";
        QTest::newRow("7") << 7 << "Views/ViewXieziZishi.qml";
        QTest::newRow("8") << 8 << "Views/ViewGuoxuejingdian.qml";
        QTest::newRow("9") << 9 << "Views/ViewJibenBH.qml";
        QTest::newRow("10") << 10 << "Views/ViewPianpangBS.qml";
        QTest::newRow("11") << 11 << "Views/ViewShengziCX.qml";
        QTest::newRow("12") << 12 << "";
        QTest::newRow("100") << 100 << "";
        QTest::newRow("-1") << -1 << "";
    }

    void viewFileTable()
    {
        QFETCH(int, type);
        QFETCH(QString, file);
        QCOMPARE(WndMain::viewFile(type), file);
    }

    void goViewCallsQml_data()
    {
        QTest::addColumn<int>("popto");
        QTest::addColumn<int>("pushto");
        QTest::addColumn<QString>("popFile");
        QTest::addColumn<QString>("pushFile");
        QTest::newRow("push reading") << int(WndMain::VT_NONE) << int(WndMain::VT_KewenLangdu) << ""
                                      << "Views/ViewKewenLangdu.qml";
        QTest::newRow("pop catalogue") << int(WndMain::VT_Kewenmulu) << int(WndMain::VT_NONE)
                                       << "Views/ViewKewenmulu.qml" << "";
        QTest::newRow("none none") << int(WndMain::VT_NONE) << int(WndMain::VT_NONE) << "" << "";
        QTest::newRow("push lookup") << int(WndMain::VT_NONE) << int(WndMain::VT_ShengziCX) << ""
                                     << "Views/ViewShengziCX.qml";
    }

    void goViewCallsQml()
    {
        QFETCH(int, popto);
        QFETCH(int, pushto);
        QFETCH(QString, popFile);
        QFETCH(QString, pushFile);
        QQmlComponent c(MxQuickWindow::sharedEngine());
        // The QML subclass replaces goViewQML with a recorder; reassigning calls writes the
        // extended array back into the property that C++ reads below.
        c.setData("import QtQuick 2.15\nimport Tessaly.Cbe 1.0\n"
                  "CWndMain { property var calls: []\n"
                  "  function goViewQML(a, b) { calls.push(a + '|' + b); calls = calls } }",
                  QUrl(QStringLiteral("qrc:/Windows/TestMain.qml")));
        // Built in the shared engine, where initTestCase registered the Tessaly.Cbe types.
        QScopedPointer<QObject> obj(c.create());
        QVERIFY2(obj, qPrintable(c.errorString()));
        auto* wnd = qobject_cast<WndMain*>(obj.data());
        QVERIFY(wnd);
        wnd->goView(popto, pushto);
        const QStringList calls = obj->property("calls").toStringList();
        // Exactly one call is expected, and a VT_NONE side becomes an empty string: a push of
        // reading records "|Views/ViewKewenLangdu.qml".
        QCOMPARE(calls, QStringList{popFile + "|" + pushFile});
    }

    void prepareKewenmuluKeepsLastRecord()
    {
        QScopedPointer<WndMain> wnd(newMain());
        wnd->prepareKewenmulu(3, 2);
        // A second prepare replaces the first record, so the take below sees grade 5, term 1.
        wnd->prepareKewenmulu(5, 1);
        // The caller holds the taken record, so the scoped pointer deletes it; a second take finds
        // the key empty and returns null.
        QScopedPointer<MaterialsParam> p(wnd->takeViewParam<MaterialsParam>("kwml_param"));
        QVERIFY(p);
        QCOMPARE(p->grade_id, 5);
        QCOMPARE(p->term, 1);
        QVERIFY(!wnd->hasViewParam("kwml_param"));
        QVERIFY(!wnd->takeViewParam<MaterialsParam>("kwml_param"));
    }

    void viewParamOfOtherTypeIsRefused()
    {
        QScopedPointer<WndMain> wnd(newMain());
        wnd->putViewParam<MaterialsParam>("k", new MaterialsParam(), true);
        // A take with a different type returns null, and the key is cleared anyway.
        QVERIFY(!wnd->takeViewParam<KewenmuluItem>("k"));
        QVERIFY(!wnd->hasViewParam("k"));
    }

    void svrHostChange_data()
    {
        // Columns: the stored video host, the url chosen, the one url expected to be checked
        // afterwards, and the stored value afterwards.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("checkedAfter");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("switch to second") << "a.example/v" << "b.example/v" << "b.example/v" << "b.example/v";
        QTest::newRow("already checked") << "b.example/v" << "b.example/v" << "b.example/v" << "b.example/v";
        // An unknown url leaves both the checked item and the stored host as they were.
        QTest::newRow("unknown keeps current") << "a.example/v" << "z.example" << "a.example/v" << "a.example/v";
        QTest::newRow("switch to third") << "b.example/v" << "c.example" << "c.example" << "c.example";
    }

    void svrHostChange()
    {
        QFETCH(QString, stored);
        QFETCH(QString, choose);
        QFETCH(QString, checkedAfter);
        QFETCH(QString, storedAfter);
        MxQmlGlobalVar* g = MxQmlGlobalVar::instance();
        MainDBContext* db = g->dbContext();
        // The host is stored before the list is applied; the change count below assumes the list
        // starts with that host checked.
        QVERIFY(db->setValue(MxQmlGlobalVar::kVideoHost, stored));
        g->applyNetworkList(200, QString(),
                            {{"A", "a.example/v"}, {"B", "b.example/v"}, {"C", "c.example"}});
        QScopedPointer<WndMain> wnd(newMain());
        QList<QSignalSpy*> spies;
        for (NetworkHostItem* i : g->networkHostItems())
            spies.append(new QSignalSpy(i, &NetworkHostItem::hostChanged));
        wnd->svrHostChange(choose);
        QStringList checked;
        int changes = 0;
        for (int i = 0; i < g->networkHostItems().size(); ++i) {
            if (g->networkHostItems().at(i)->checked())
                checked << g->networkHostItems().at(i)->url();
            changes += spies.at(i)->size();
        }
        qDeleteAll(spies);
        QCOMPARE(checked, QStringList{checkedAfter});
        QCOMPARE(db->value(MxQmlGlobalVar::kVideoHost).toString(), storedAfter);
        // A real switch changes two items, the old one unchecked and the new one checked: "switch
        // to second" gives 2, "already checked" gives 0.
        QCOMPARE(changes, stored == checkedAfter ? 0 : 2);
    }

    void clearCacheTree()
    {
        QTemporaryDir tmp;
        const QString root = tmp.path() + "/tsy_xy_vcache";
        const QStringList removed = {"a.mp4", "sub/b.mp4", "sub/deep/c.mp4"};
        // Only names ending exactly in lowercase ".mp4" are removed, at any depth; an upper-case
        // suffix, ".mp4.part", ".ts" and other files survive.
        const QStringList kept = {"keep.txt", "sub/d.MP4", "sub/deep/e.mp4.part", "sub/deep/f.ts"};
        for (const QString& f : removed + kept)
            touch(root + "/" + f);
        QDir().mkpath(root + "/empty");
        QScopedPointer<WndMain> wnd(newMain());
        wnd->clearCache(QString());            // nothing happens
        for (const QString& f : removed)
            QVERIFY(QFile::exists(root + "/" + f));
        wnd->clearCache(root);
        for (const QString& f : removed)
            QVERIFY2(!QFile::exists(root + "/" + f), qPrintable(f));
        for (const QString& f : kept)
            QVERIFY2(QFile::exists(root + "/" + f), qPrintable(f));
        // Directories are kept, the empty one included, even after every file in them is gone.
        for (const QString& d : {QString("sub"), QString("sub/deep"), QString("empty")})
            QVERIFY2(QFileInfo(root + "/" + d).isDir(), qPrintable(d));
    }


    // --- splash: download check and hand-over ------------------------------------------

    void downloadChecksDigest_data()
    {
        // Each row picks the Content-Md5 form the server sends; only the mismatched digest is
        // expected to end with code 3.
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("code");
        QTest::newRow("no digest") << "" << 200;
        QTest::newRow("base64 digest") << "base64" << 200;
        QTest::newRow("hex digest") << "hex" << 200;
        QTest::newRow("wrong digest") << "wrong" << 3;
    }

    void downloadChecksDigest()
    {
        QFETCH(QString, header);
        QFETCH(int, code);
        UpdateServer server;
        // The digest of the exact package bytes is accepted both base64 and hex encoded.
        const QByteArray md5 = QCryptographicHash::hash(server.package, QCryptographicHash::Md5);
        if (header == "base64")
            server.md5Header = md5.toBase64();
        else if (header == "hex")
            server.md5Header = md5.toHex();
        else if (header == "wrong")
            server.md5Header = QCryptographicHash::hash("other", QCryptographicHash::Md5).toBase64();
        // Both the ini and the client base now point at this server, so checkUpdate queries it.
        setApiHost(server.base());

        QScopedPointer<WndSplash> splash(new WndSplash());
        QSignalSpy notes(splash.data(), &MxQuickWindow::stateNotify);
        splash->checkUpdate();
        QTRY_COMPARE(notes.size(), 1);
        // The version check is expected to report 3, read version 1.2.7 from the offer and, with
        // is_force 0, not demand the update.
        QCOMPARE(notes.at(0).at(0).toInt(), 3);
        QCOMPARE(splash->updateVer(), QStringLiteral("1.2.7"));
        QVERIFY(!splash->isForceUpdate());

        splash->downloadUpdate();
        QTRY_COMPARE(notes.size(), 2);
        // The download reports 4 together with the row's code; even on a digest mismatch the whole
        // file is written to downloadPath.
        QCOMPARE(notes.at(1).at(0).toInt(), 4);
        QCOMPARE(notes.at(1).at(1).toInt(), code);
        if (code != 200)
            QVERIFY(notes.at(1).at(2).value<QVariant>().toString().contains(QStringLiteral("损坏")));
        QCOMPARE(splash->writed(), server.package.size());
        QFile f(splash->downloadPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), server.package);
    }

    void downloadWithoutAddress()
    {
        QScopedPointer<WndSplash> splash(new WndSplash());
        QSignalSpy notes(splash.data(), &MxQuickWindow::stateNotify);
        // With no prior checkUpdate there is no address, and the notice is expected synchronously:
        // a plain QCOMPARE, no QTRY.
        splash->downloadUpdate();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.at(0).at(1).toInt(), 1);
        QCOMPARE(notes.at(0).at(2).value<QVariant>().toString(), QStringLiteral("无获取网络资源！"));
    }

    void startUpdateNeedsUpdater_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<bool>("handedOver");
        // The start action is reached only when the updater is present and executable, and quit
        // with code 0 follows only when it also starts.
        QTest::newRow("missing") << false << false << true << false;
        QTest::newRow("not executable") << true << false << true << false;
        QTest::newRow("start fails") << true << true << false << false;
        QTest::newRow("handed over") << true << true << true << true;
    }

    void startUpdateNeedsUpdater()
    {
        QFETCH(bool, present);
        QFETCH(bool, executable);
        QFETCH(bool, starts);
        QFETCH(bool, handedOver);
        const QString updater = WndSplash::updaterPath();
        // Clears any updater left by an earlier row.
        QFile::remove(updater);
        if (present) {
            QFile f(updater);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\\nexit 0\\n");
            f.close();
            QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
            if (executable)
                p |= QFileDevice::ExeOwner;
            f.setPermissions(p);
        }
        QStringList started;
        QList<int> quits;
        // The lambda captures locals by reference; cleanup() resets it before they go out of
        // scope.
        WndProcessActions::setStartAction([&](const QString& program, const QStringList&) {
            started << program;
            return starts;
        });
        WndProcessActions::setQuitAction([&](int c) { quits << c; });
        QScopedPointer<WndSplash> splash(new WndSplash());
        const QString problem = splash->startUpdate();
        // Removed before the comparisons, because a failing QCOMPARE returns early and would leave
        // the file behind.
        QFile::remove(updater);
        QCOMPARE(problem.isEmpty(), handedOver);
        QCOMPARE(quits, handedOver ? QList<int>{0} : QList<int>{});
        if (!handedOver)
            QVERIFY2(problem.contains(splash->downloadPath()), qPrintable(problem));
        QCOMPARE(started.isEmpty(), !(present && executable));
    }

    // --- sign-in window: on-screen keyboard -------------------------------------------

    void openOksFindsKeyboard_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed") << true;
        QTest::newRow("none") << false;
    }

    void openOksFindsKeyboard()
    {
        QFETCH(bool, installed);
        QTemporaryDir bin;
        if (installed) {
            QFile f(bin.path() + "/onboard");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\\n");
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        const QByteArray oldPath = qgetenv("PATH");
        // PATH holds only the temporary folder, so the lookup succeeds only if the stub was
        // written there.
        qputenv("PATH", bin.path().toUtf8());
        QStringList started;
        WndProcessActions::setStartAction([&](const QString& program, const QStringList&) {
            started << program;
            return true;
        });
        QScopedPointer<WndLogin> login(new WndLogin());
        const QString notice = login->openOks();
        // PATH is restored before the comparisons so that a failing QCOMPARE cannot leave it
        // changed.
        qputenv("PATH", oldPath);
        QCOMPARE(notice.isEmpty(), installed);
        // The program started is the full path found on PATH, not just the bare name.
        QCOMPARE(started, installed ? QStringList{bin.path() + "/onboard"} : QStringList{});
        if (!installed)
            QVERIFY(notice.contains(QStringLiteral("onboard")));
    }

    // --- main window: closing ------------------------------------------------------------

    void closeQuitsWithoutReply_data()
    {
        QTest::addColumn<bool>("serverListens");
        QTest::newRow("server never answers") << true;
        QTest::newRow("nothing listens") << false;
    }

    void closeQuitsWithoutReply()
    {
        QFETCH(bool, serverListens);
        if (serverListens) {
            setApiHost(QStringLiteral("http://127.0.0.1:%1/").arg(m_server->serverPort()));
        } else {
            QTcpServer probe;
            // A port the system just handed out is released again, so connections to it are
            // refused and nothing answers.
            probe.listen(QHostAddress::LocalHost, 0);
            const quint16 port = probe.serverPort();
            probe.close();
            setApiHost(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        }
        QList<int> quits;
        WndProcessActions::setQuitAction([&](int c) { quits << c; });
        // Shortens the exit wait so the timer path finishes within the QTRY timeout.
        WndMain::setExitWaitMs(300);
        QScopedPointer<WndMain> wnd(newMain());
        wnd->show();
        // The first close is refused and the window stays up while the exit is pending.
        QVERIFY(!wnd->close());          // refused at first
        QVERIFY(wnd->isVisible());
        QVERIFY(quits.isEmpty());
        QTRY_COMPARE(quits, QList<int>{0});
        // Waits past the 300 ms timer to catch a second quit if both the reply and the timer
        // fired.
        QTest::qWait(400);
        QCOMPARE(quits.size(), 1);       // the reply or the timer, not both
        // Set back to 5000 so later tests do not inherit the short wait.
        WndMain::setExitWaitMs(5000);
        QVERIFY(wnd->close());           // after the exit the window closes for real
    }

    // --- catalogue ----------------------------------------------------------------------

    void catalogueSplit_data()
    {
        QTest::addColumn<int>("lessons");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        // The left column takes the larger half: 7 lessons give 4 and 3, 1 gives 1 and 0, 0 gives
        // two empty columns.
        QTest::newRow("7") << 7 << 4 << 3;
        QTest::newRow("8") << 8 << 4 << 4;
        QTest::newRow("1") << 1 << 1 << 0;
        QTest::newRow("0") << 0 << 0 << 0;
    }

    void catalogueSplit()
    {
        QFETCH(int, lessons);
        QFETCH(int, left);
        QFETCH(int, right);
        ViewKewenmulu view;
        // An earlier list is replaced as a whole.
        view.fillMulu({new KewenmuluItem("11", "旧", "old", 1, 1)});
        // Spies start after the first fill, so they count only the fill under test.
        QSignalSpy changed(&view, &ViewKewenmulu::muluChanged);
        QSignalSpy notified(&view, qOverload<int, int, QVariant>(&ViewBase::stateNotify));
        QList<KewenmuluItem*> items;
        for (int i = 0; i < lessons; ++i)
            items << new KewenmuluItem("12", QStringLiteral("第%1课").arg(i + 1), QString::number(i), 1, 2);
        view.fillMulu(items);
        QCOMPARE(view.itemsL().size(), left);
        QCOMPARE(view.itemsR().size(), right);
        QCOMPARE(view.muluL().size(), left);
        QCOMPARE(view.muluR().size(), right);
        for (int i = 0; i < lessons; ++i) {
            // Lessons keep their order, filling the left column first: with 7 lessons, lesson 6 (i
            // = 5) is itemsR().at(1).
            KewenmuluItem* it = i < left ? view.itemsL().at(i) : view.itemsR().at(i - left);
            QCOMPARE(it->KEWEN(), QStringLiteral("第%1课").arg(i + 1));
            // Each lesson is reparented to the view, which then owns it.
            QCOMPARE(it->parent(), &view);
        }
        QCOMPARE(changed.size(), 1);
        QCOMPARE(notified.size(), 1);
        // Exactly one load notice is expected, with NT_LoadMulu and second value 0.
        QCOMPARE(notified.at(0).at(0).toInt(), int(ViewKewenmulu::NT_LoadMulu));
        QCOMPARE(notified.at(0).at(1).toInt(), 0);
    }

    void catalogueTakesParamOnce()
    {
        QScopedPointer<WndMain> wnd(newMain());
        ViewKewenmulu view;
        QSignalSpy nianji(&view, &ViewKewenmulu::nianjiChanged);
        QSignalSpy sxc(&view, &ViewKewenmulu::sxcChanged);
        QCOMPARE(view.nianji(), 0);
        QCOMPARE(view.sxc(), 0);
        // The third value is expected to become sxc and the fourth nianji.
        wnd->putViewParam<MaterialsParam>("kwml_param", new MaterialsParam{QString(), QString(), 2, 4}, true);
        view.setWndMain(wnd.data());
        // The first setWndMain takes the record, sets both values, emits one signal each and
        // clears the key.
        QCOMPARE(view.nianji(), 4);
        QCOMPARE(view.sxc(), 2);
        QCOMPARE(nianji.size(), 1);
        QCOMPARE(sxc.size(), 1);
        QVERIFY(!wnd->hasViewParam("kwml_param"));

        // A second set neither consumes another record nor changes the view.
        wnd->putViewParam<MaterialsParam>("kwml_param", new MaterialsParam{QString(), QString(), 1, 6}, true);
        view.setWndMain(wnd.data());
        QVERIFY(wnd->hasViewParam("kwml_param"));
        QCOMPARE(view.nianji(), 4);
        QCOMPARE(nianji.size(), 1);
    }

    void openShengziHandsOverItem()
    {
        QScopedPointer<WndMain> wnd(newMain());
        ViewKewenmulu view;
        wnd->putViewParam<MaterialsParam>("kwml_param", new MaterialsParam(), true);
        view.setWndMain(wnd.data());
        // A null lesson hands nothing over.
        view.openShengzi(nullptr);
        QVERIFY(!wnd->hasViewParam("ViewKewenShengzi"));
        // Two lessons split one to each column, so the left one is 天地人 and the right one is 金木水火土.
        view.fillMulu({new KewenmuluItem("11", "天地人", "k1", 1, 1), new KewenmuluItem("11", "金木水火土", "k2", 1, 1)});
        view.openShengzi(view.itemsR().first());
        // The later hand-over replaces the earlier one under the same key, so the left lesson is
        // what gets taken.
        view.openShengzi(view.itemsL().first());
        KewenmuluItem* taken = wnd->takeViewParam<KewenmuluItem>("ViewKewenShengzi");
        QCOMPARE(taken, view.itemsL().first());
        QCOMPARE(taken->parent(), &view); // the catalogue keeps owning it
    }

    void catalogueTakesBackUntakenLesson()
    {
        QScopedPointer<WndMain> wnd(newMain());
        auto* view = new ViewKewenmulu();
        wnd->putViewParam<MaterialsParam>("kwml_param", new MaterialsParam(), true);
        view->setWndMain(wnd.data());
        view->fillMulu({new KewenmuluItem("11", "天地人", "k1", 1, 1)});
        // The hand-over entry is left in the window, not taken, when the view is deleted below.
        view->openShengzi(view->itemsL().first());
        QVERIFY(wnd->hasViewParam("ViewKewenShengzi"));
        delete view;
        // The entry would point at a deleted lesson.
        QVERIFY(!wnd->hasViewParam("ViewKewenShengzi"));

        // An entry of someone else under the key stays.
        KewenmuluItem other;
        // A stack item stored under the lesson key with false, so the second view did not put it
        // there.
        wnd->putViewParam<KewenmuluItem>("ViewKewenShengzi", &other, false);
        ViewKewenmulu second;
        wnd->putViewParam<MaterialsParam>("kwml_param", new MaterialsParam(), true);
        second.setWndMain(wnd.data());
        second.fillMulu({new KewenmuluItem("11", "口耳目", "k3", 1, 1)});
        // The second view's setup and fill leave the foreign entry in place.
        QCOMPARE(wnd->takeViewParam<KewenmuluItem>("ViewKewenShengzi"), &other);
    }
};

// QTEST_MAIN provides main() and the application object; the moc include is needed because
// Q_OBJECT classes are declared in this source file.
QTEST_MAIN(TstViews)
#include "tst_views.moc"
