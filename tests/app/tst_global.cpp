/*
 * Drives the global QML-facing object through Qt Test. Each test opens a fresh store in a
 * temporary directory, builds the object from it, and checks its properties, signals and what it
 * writes back. Persistence is checked through reopen. It drops the object, closes the store,
 * reopens it at the same path and builds a new object, so values must survive a restart. Network
 * loaders run against a loopback server that answers with queued JSON bodies and records each
 * request path. The apply methods are also called directly with canned data, and QML checks
 * compile small inline components that import the registered module.
 */
#include "app/MxQmlGlobalVar.h"
#include "app/PlainMessageBox.h"
#include "app/QmlTypeRegistry.h"
#include "db/MainDBContext.h"
#include "net/MxHttpClient.h"
#include "quick/MxQuickWindow.h"
#include "tests/common/MessageBoxRecorder.h"
#include "webapi/IPLocation.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using Hosts = QList<QPair<QString, QString>>;
// Registers Hosts with the meta-type system so it can serve as a QTest data column and a QFETCH
// type.
Q_DECLARE_METATYPE(Hosts)

namespace {
// Answers every HTTP request on loopback with the next body of its queue.
class ReplyServer : public QTcpServer
{
public:
    // Reply bodies, used front first with one per complete request; once the queue is empty every
    // reply is {}.
    QStringList bodies;
    // Path of each answered request in arrival order, so a test can check which endpoints its
    // loaders hit and in what order.
    QStringList paths;

    // Listens on a port the system picks; tests call isListening before relying on it.
    ReplyServer() { listen(QHostAddress::LocalHost); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }

protected:
    // Each connection gets its own socket and a heap byte buffer. A request can arrive over
    // several readyRead calls, so bytes collect until both the header end and the announced body
    // are present.
    void incomingConnection(qintptr fd) override
    {
        auto* s = new QTcpSocket(this);
        s->setSocketDescriptor(fd);
        auto* buffer = new QByteArray;
        // The buffer is freed together with the socket when either side closes the connection.
        connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
            delete buffer;
            s->deleteLater();
        });
        connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            buffer->append(s->readAll());
            // Until the blank line that ends the headers has arrived, wait for more data.
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end);
            int length = 0;
            for (const QByteArray& line : head.split('\n')) {
                // The header name is matched case-insensitively, and mid(15) skips the 15
                // characters of "content-length:", so "Content-Length: 42" gives 42. Without that
                // header the body length stays 0.
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toInt();
            }
            // With headers ending at offset 100 and a 42-byte body, the reply waits until at least
            // 100 + 4 + 42 = 146 bytes are buffered.
            if (buffer->size() < end + 4 + length)
                return;
            // The request line reads "METHOD /path HTTP/1.1", so the second space-separated field
            // is the path.
            paths << QString::fromLatin1(head.split(' ').value(1));
            const QByteArray body = bodies.isEmpty() ? QByteArray("{}") : bodies.takeFirst().toUtf8();
            // An exact Content-Length plus Connection: close lets the client finish reading, and
            // the close that follows triggers the cleanup connected above.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\n\r\n" + body);
            s->disconnectFromHost();
            // Clearing means any further request on the same socket is parsed from the start.
            buffer->clear();
        });
    }
};
}

// Holds one store directory and one global object per test function; init creates them and cleanup
// tears them down in reverse order.
class TstGlobal : public QObject
{
    Q_OBJECT
    QScopedPointer<QTemporaryDir> m_dir;
    // Owned by the test. Resetting it destroys the object, which identityAndInstance shows also
    // clears the process-wide instance.
    QScopedPointer<MxQmlGlobalVar> m_global;

    MainDBContext* db() const { return MainDBContext::instance(); }

    // The old object is destroyed before the new one is created, so two never exist at once.
    // create receives the open store and may return null, which QVERIFY reports.
    void freshGlobal()
    {
        m_global.reset();
        m_global.reset(MxQmlGlobalVar::create(MainDBContext::instance()));
        QVERIFY(m_global);
    }

    // The object goes before the store closes, and the store reopens at the same directory.
    // Whatever the new object reads must therefore come from what was written to disk.
    void reopen()
    {
        m_global.reset();
        MainDBContext::close();
        QVERIFY(MainDBContext::open(m_dir->path()));
        freshGlobal();
    }

    void setHosts(const Hosts& hosts)
    {
        // Feeds a host list as a successful reply: code 200 and an empty message.
        m_global->applyNetworkList(200, QString(), hosts);
    }

    // Each item's name is a fixed prefix plus its vid, and the third argument is true only for vid
    // "1". The raw pointers go straight into applyMaterialList.
    QList<MaterialItem*> makeMaterials(const QStringList& vids)
    {
        QList<MaterialItem*> items;
        for (const QString& vid : vids)
            items << new MaterialItem(vid, QStringLiteral("版本") + vid, vid == QLatin1String("1"));
        return items;
    }

private slots:
    void initTestCase()
    {
        // Registers types once for the whole run, before any QML test imports the module.
        QmlTypeRegistry::registerAll();
    }

    void init()
    {
        m_dir.reset(new QTemporaryDir());
        // Points the app directory at the temporary one. Paths derived from it therefore fall
        // inside that directory, such as the default cache path checked in firstStart.
        qputenv("TSY_APP_DIR", m_dir->path().toLocal8Bit());
        // Every message box is answered Ok at once rather than waiting for a user.
        PlainMessageBox::setInterceptor([](const PlainMessageBox::Request&) { return PlainMessageBox::Ok; });
        QVERIFY(MainDBContext::open(m_dir->path()));
        freshGlobal();
    }
    void cleanup()
    {
        // Reverse of init: object first, then store, then the interceptor and the environment
        // variable.
        m_global.reset();
        MainDBContext::close();
        PlainMessageBox::setInterceptor(nullptr);
        qunsetenv("TSY_APP_DIR");
    }

    // Checks the fixed identity values. It also checks that videoTypeKey maps indices 0 to 6 to
    // short keys and gives an empty string at KEY_COUNT, and that destroying the object clears the
    // instance.
    void identityAndInstance()
    {
        QCOMPARE(MxQmlGlobalVar::instance(), m_global.data());
        QCOMPARE(m_global->appName(), QStringLiteral("Tessaly校园版"));
        QCOMPARE(m_global->appVersion(), QStringLiteral("1.2.6"));
        QCOMPARE(m_global->versionNumber(), 126.0);
        QCOMPARE(m_global->apiLevel(), 3);
        QCOMPARE(m_global->playerType(), 1);
        QCOMPARE(m_global->gqbVideoType(), 1);
        QCOMPARE(m_global->nGodMode(), 0);
        QCOMPARE(m_global->dbContext(), MainDBContext::instance());
        const QStringList keys{"g", "f", "q", "m", "d", "s", "djx"};
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(m_global->videoTypeKey(i), keys.at(i));
        QVERIFY(m_global->videoTypeKey(MxQmlGlobalVar::KEY_COUNT).isEmpty());
        m_global.reset();
        QVERIFY(!MxQmlGlobalVar::instance());
    }

    // Without a store, create must fail, leave no instance and raise exactly one error box, which
    // the recorder captures.
    void withoutStoreTheObjectIsRefused()
    {
        m_global.reset();
        MessageBoxRecorder recorder;
        // Held by reference so entries the recorder gains during create are visible.
        const QList<PlainMessageBox::Request>& boxes = recorder.boxes;
        QVERIFY(!MxQmlGlobalVar::create(nullptr));
        QVERIFY(!MxQmlGlobalVar::instance());
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().caption, QStringLiteral("错误"));
        QCOMPARE(boxes.first().icon, PlainMessageBox::Error);
        QCOMPARE(boxes.first().text, QStringLiteral("无法初始化全局运行信息，请稍候再试！"));
    }

    void firstStart_data()
    {
        // One row uses the freshly created file; the other deletes every appconfig row first. The
        // defaults must match except for the cache path.
        QTest::addColumn<bool>("emptyStore");
        QTest::newRow("fresh file") << false;
        QTest::newRow("store without rows") << true;
    }
    void firstStart()
    {
        QFETCH(bool, emptyStore);
        if (emptyStore) {
            QSqlQuery q;
            QVERIFY(q.exec(QStringLiteral("delete from appconfig")));
            // Rebuilds the object so it reads the now empty table.
            reopen();
        }
        QCOMPARE(m_global->mainViewTransitionState(), 1);
        QCOMPARE(m_global->videoFullScreenType(), 1);
        // A fresh file already has the default cache row; an empty store has nothing.
        QCOMPARE(m_global->videoCachePath(), emptyStore ? QString() : m_dir->path() + QStringLiteral("/videocache"));
        UserInfo* u = m_global->userInfo();
        QVERIFY(u);
        QCOMPARE(u->loginName(), QString());
        QCOMPARE(u->loginPWD(), QString());
        QCOMPARE(u->userType(), QStringLiteral("2"));
        QCOMPARE(u->rememberPWD(), false);
        QCOMPARE(u->userAvatar(), QStringLiteral("qrc:/Resources/Themes/Images/Icons/BanjiMgr/icon_teacher_HeadImg.png"));
        QCOMPARE(u->userNickname(), QStringLiteral("Tessaly"));
        QVERIFY(m_global->materialItems().isEmpty());
        QVERIFY(!m_global->material());
        QVERIFY(m_global->networkHostItems().isEmpty());
        QVERIFY(!m_global->popImageItem());
    }

    void videoCachePath_data()
    {
        // root is the raw value stored; cache is what getVideoCachePath derives. It joins root and
        // a fixed folder name with one slash and collapses runs of slashes, so "/a//b/" gives
        // "/a/b/tsy_xy_vcache" and "" gives "/tsy_xy_vcache".
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("cache");
        QTest::newRow("final slash") << "D:/cache/" << "D:/cache/tsy_xy_vcache";
        QTest::newRow("no final slash") << "/home/t/cache" << "/home/t/cache/tsy_xy_vcache";
        QTest::newRow("empty") << "" << "/tsy_xy_vcache";
        QTest::newRow("doubled slashes") << "/a//b/" << "/a/b/tsy_xy_vcache";
    }
    void videoCachePath()
    {
        QFETCH(QString, root);
        QFETCH(QString, cache);
        QSignalSpy spy(m_global.data(), &MxQmlGlobalVar::videoCachePathChanged);
        // Only the getter normalises; the property and the stored value keep the root exactly as
        // given, including after reopen.
        m_global->setVideoCachePath(root);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m_global->videoCachePath(), root);
        QCOMPARE(m_global->getVideoCachePath(), cache);
        m_global->setVideoCachePath(root);
        QCOMPARE(spy.count(), 1); // unchanged: no signal
        reopen();
        QCOMPARE(m_global->videoCachePath(), root);
    }

    void storedDisplaySettings()
    {
        // Both settings already default to 1. Setting 1 again emits nothing and writes no row;
        // only a change to 2 emits and persists.
        QSignalSpy trans(m_global.data(), &MxQmlGlobalVar::mainViewTransitionStateChanged);
        QSignalSpy full(m_global.data(), &MxQmlGlobalVar::videoFullScreenTypeChanged);
        m_global->setMainViewTransitionState(1);
        m_global->setVideoFullScreenType(1);
        QCOMPARE(trans.count(), 0);
        QCOMPARE(full.count(), 0);
        QVERIFY(!db()->value(QStringLiteral("MainViewTransitionState")).isValid());
        m_global->setMainViewTransitionState(2);
        // Goes through the property system as QML would; true means the property exists and is
        // writable.
        QVERIFY(m_global->setProperty("videoFullScreenType", 2));
        QCOMPARE(trans.count(), 1);
        QCOMPARE(full.count(), 1);
        reopen();
        QCOMPARE(m_global->mainViewTransitionState(), 2);
        QCOMPARE(m_global->videoFullScreenType(), 2);
    }

    void serverHost_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<QString>("host");
        QTest::newRow("final slash dropped") << QStringList{"127.0.0.1:18080/video/"} << QList<int>{0} << "http://127.0.0.1:18080/video";
        QTest::newRow("no final slash") << QStringList{"v.example.com/p"} << QList<int>{0} << "http://v.example.com/p";
        QTest::newRow("only one slash dropped") << QStringList{"a.example//"} << QList<int>{0} << "http://a.example/";
        QTest::newRow("second checked") << QStringList{"a", "b/"} << QList<int>{1} << "http://b";
        QTest::newRow("first checked wins") << QStringList{"a", "b", "c"} << QList<int>{2, 1} << "http://b";
        QTest::newRow("none checked") << QStringList{"a", "b"} << QList<int>{} << "";
        QTest::newRow("no servers") << QStringList{} << QList<int>{} << "";
    }
    void serverHost()
    {
        QFETCH(QStringList, urls);
        QFETCH(QList<int>, checked);
        QFETCH(QString, host);
        Hosts hosts;
        for (const QString& u : urls)
            hosts << qMakePair(QStringLiteral("name"), u);
        setHosts(hosts);
        // applyNetworkList checks one item itself, so everything is unchecked before the row's own
        // indices are set.
        for (NetworkHostItem* item : m_global->networkHostItems())
            item->setChecked(false);
        for (int i : checked)
            m_global->networkHostItems().at(i)->setChecked(true);
        QCOMPARE(m_global->serverHost(), host);
    }

    void networkList_data()
    {
        // stored is the VideoHost value before the call, and checkedIndex -1 means nothing is
        // checked. On success a stored URL present in the list is checked; otherwise the first
        // item is checked and stored. An empty list leaves the store alone. A non-200 code also
        // leaves no items.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("code");
        QTest::addColumn<Hosts>("hosts");
        QTest::addColumn<int>("checkedIndex");
        QTest::addColumn<QString>("storedAfter");
        const Hosts two{{"一号", "s1.example/v"}, {"二号", "s2.example/v"}};
        QTest::newRow("no stored host checks the first") << QString() << 200 << two << 0 << "s1.example/v";
        QTest::newRow("unknown stored host checks the first") << "old.example" << 200 << two << 0 << "s1.example/v";
        QTest::newRow("stored second is kept") << "s2.example/v" << 200 << two << 1 << "s2.example/v";
        QTest::newRow("empty list stores nothing") << "old.example" << 200 << Hosts{} << -1 << "old.example";
        QTest::newRow("failure keeps everything") << "old.example" << 500 << two << -1 << "old.example";
    }
    void networkList()
    {
        QFETCH(QString, stored);
        QFETCH(int, code);
        QFETCH(Hosts, hosts);
        QFETCH(int, checkedIndex);
        QFETCH(QString, storedAfter);
        if (!stored.isEmpty())
            QVERIFY(db()->setValue(QStringLiteral("VideoHost"), stored));
        // The signal fires exactly once for success and failure alike and carries the code and the
        // message.
        QSignalSpy spy(m_global.data(), &MxQmlGlobalVar::networkHostsChanged);
        m_global->applyNetworkList(code, QStringLiteral("m"), hosts);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).toInt(), code);
        QCOMPARE(spy.first().at(1).toString(), QStringLiteral("m"));
        const QList<NetworkHostItem*> items = m_global->networkHostItems();
        QCOMPARE(items.size(), code == 200 ? hosts.size() : 0);
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items.at(i)->name(), hosts.at(i).first);
            QCOMPARE(items.at(i)->url(), hosts.at(i).second);
            QCOMPARE(items.at(i)->checked(), i == checkedIndex);
        }
        QCOMPARE(db()->value(QStringLiteral("VideoHost")).toString(), storedAfter);
        // After reopen the value must still match, showing it was written to the store and not
        // only held in memory.
        reopen();
        QCOMPARE(db()->value(QStringLiteral("VideoHost")).toString(), storedAfter);
    }

    void currentMaterial_data()
    {
        // With no stored vid the first item becomes current. A stored vid picks its item, even
        // when stored as the number 13. A stored vid absent from the list leaves no current item.
        QTest::addColumn<QStringList>("vids");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("current");
        QTest::newRow("absent takes the first") << QStringList{"5", "13"} << QVariant() << "5";
        QTest::newRow("stored one") << QStringList{"5", "13"} << QVariant("13") << "13";
        QTest::newRow("stored one gone") << QStringList{"5", "13"} << QVariant("7") << "";
        QTest::newRow("empty list") << QStringList{} << QVariant() << "";
        QTest::newRow("stored as number") << QStringList{"5", "13"} << QVariant(13) << "13";
    }
    void currentMaterial()
    {
        QFETCH(QStringList, vids);
        QFETCH(QVariant, stored);
        QFETCH(QString, current);
        if (stored.isValid())
            QVERIFY(db()->setValue(QStringLiteral("MaterialVID"), stored));
        // Starts at 1 so the callback must overwrite it: 0 for a non-empty list, -1 for an empty
        // one.
        int code = 1;
        m_global->applyMaterialList(200, QString(), makeMaterials(vids), [&](int c, const QString&) { code = c; });
        QCOMPARE(code, vids.isEmpty() ? -1 : 0);
        MaterialItem* m = m_global->material();
        QCOMPARE(m ? m->vid() : QString(), current);
    }

    // Choosing an existing vid stores it and emits once; choosing an unknown vid leaves no current
    // item.
    void setMaterialStoresAndAnnounces()
    {
        m_global->applyMaterialList(200, QString(), makeMaterials({"5", "13"}), nullptr);
        QCOMPARE(m_global->material()->vid(), QStringLiteral("5"));
        QSignalSpy spy(m_global.data(), &MxQmlGlobalVar::currentMaterialChanged);
        m_global->setMaterial(QStringLiteral("13"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m_global->material()->vid(), QStringLiteral("13"));
        QCOMPARE(db()->value(QStringLiteral("MaterialVID")).toString(), QStringLiteral("13"));
        m_global->setMaterial(QStringLiteral("99"));
        QVERIFY(!m_global->material());
    }

    void materialList_data()
    {
        // Every row starts from the list 1, 2 with 2 chosen. A non-empty list replaces it and
        // emits both change signals. An empty list reports -1 with the object's own message, and a
        // failure code is passed back with the given message; both keep the old list.
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("vids");
        QTest::addColumn<int>("callbackCode");
        QTest::addColumn<QString>("callbackMsg");
        QTest::addColumn<QStringList>("listAfter");
        QTest::newRow("new list") << 200 << QStringList{"7", "8"} << 0 << "" << QStringList{"7", "8"};
        QTest::newRow("empty list keeps the old") << 200 << QStringList{} << -1 << "无教材列表内容！" << QStringList{"1", "2"};
        QTest::newRow("failure keeps the old") << -1001 << QStringList{} << -1001 << "服务器返回失败: 1" << QStringList{"1", "2"};
    }
    void materialList()
    {
        QFETCH(int, code);
        QFETCH(QStringList, vids);
        QFETCH(int, callbackCode);
        QFETCH(QString, callbackMsg);
        QFETCH(QStringList, listAfter);
        m_global->applyMaterialList(200, QString(), makeMaterials({"1", "2"}), nullptr);
        m_global->setMaterial(QStringLiteral("2"));
        QCOMPARE(m_global->material()->vid(), QStringLiteral("2"));

        QSignalSpy listSpy(m_global.data(), &MxQmlGlobalVar::materialsChanged);
        QSignalSpy currentSpy(m_global.data(), &MxQmlGlobalVar::currentMaterialChanged);
        // A sentinel no row expects, so a callback that never runs shows up as a mismatch.
        int gotCode = 12345;
        QString gotMsg;
        // On 200 the message passed in is empty, so the -1 message for an empty list has to come
        // from the object itself.
        m_global->applyMaterialList(code, code == 200 ? QString() : callbackMsg, makeMaterials(vids),
                                    [&](int c, const QString& m) {
                                        gotCode = c;
                                        gotMsg = m;
                                        // The callback comes before the change signals.
                                        QCOMPARE(listSpy.count(), 0);
                                    });
        QCOMPARE(gotCode, callbackCode);
        QCOMPARE(gotMsg, callbackMsg);
        QStringList after;
        for (MaterialItem* m : m_global->materialItems())
            after << m->vid();
        QCOMPARE(after, listAfter);
        const bool replaced = callbackCode == 0;
        QCOMPARE(listSpy.count(), replaced ? 1 : 0);
        QCOMPARE(currentSpy.count(), replaced ? 1 : 0);
        // The stored choice "2" is gone from a new list.
        QCOMPARE(m_global->material() ? m_global->material()->vid() : QString(), replaced ? QString() : QStringLiteral("2"));
    }

    void courseVideoSwitches()
    {
        // With true, the six flags are taken in the order maobi, qianbi, gangbi, fenbi, tessaly,
        // shufa, as the lambda below reads them.
        const int on[6] = {1, 0, 0, 0, 0, 0};
        m_global->applyCourseVideoSwitches(true, on);
        QCOMPARE(m_global->is_maobi_show(), 1);
        QCOMPARE(m_global->is_shufa_show(), 0);
        // Nothing listens on this port: the request fails and the defaults stay.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        // Closing right after listen leaves a port number the system just handed out, with no
        // listener behind it.
        closed.close();
        MxHttpClient::instance()->setBaseUrl(base);
        // Loading puts the defaults in place at once, before any reply, which the check right
        // after the call relies on.
        m_global->loadCourseVideoSwitches();
        const QList<int> defaults{0, 1, 1, 1, 1, 1};
        auto current = [this] {
            return QList<int>{m_global->is_maobi_show(), m_global->is_qianbi_show(), m_global->is_gangbi_show(),
                              m_global->is_fenbi_show(), m_global->is_tessaly_show(), m_global->is_shufa_show()};
        };
        QCOMPARE(current(), defaults);
        // Waits until the client has no request in flight, so the next check sees the state after
        // the failure was handled.
        QTRY_COMPARE(MxHttpClient::instance()->pendingCount(), 0);
        QCOMPARE(current(), defaults);
    }

    void loadersOverLoopback()
    {
        // Bodies are queued in the order the loaders below send requests. The path list at the end
        // confirms that order, with the pop endpoint hit twice.
        ReplyServer server;
        QVERIFY(server.isListening());
        MxHttpClient::instance()->setBaseUrl(server.base());
        // The third body (code 500) answers the second pop request. The switch reply mixes numbers
        // and strings, and the string "1" still reads as 1.
        server.bodies << QString::fromUtf8("{\"code\":200,\"msg\":\"ok\",\"time\":1,\"data\":[{\"name\":\"主\",\"url\":\"127.0.0.1:1/a/\"},{\"name\":\"备\",\"url\":\"127.0.0.1:2/b\"}]}")
                      << QString::fromUtf8("{\"code\":200,\"msg\":\"ok\",\"time\":1,\"data\":{\"img\":\"http://x/p.png\",\"is_pop\":3}}")
                      << QString::fromUtf8("{\"code\":500,\"msg\":\"bad\",\"time\":1,\"data\":null}")
                      << QString::fromUtf8("{\"code\":200,\"msg\":\"\",\"time\":1,\"data\":[{\"vid\":\"5\",\"vname\":\"人教版\",\"audio_show\":\"1\"},{\"vid\":\"13\",\"vname\":\"部编版\",\"audio_show\":\"0\"}]}")
                      << QString::fromUtf8("{\"code\":200,\"msg\":\"\",\"time\":1,\"data\":{\"is_maobi_show\":1,\"is_qianbi_show\":0,\"is_gangbi_show\":\"1\",\"is_fenbi_show\":0,\"is_tessaly_show\":1,\"is_shufa_show\":0}}");

        QSignalSpy hostsSpy(m_global.data(), &MxQmlGlobalVar::networkHostsChanged);
        m_global->loadNetworkHost();
        QTRY_COMPARE(hostsSpy.count(), 1);
        QCOMPARE(hostsSpy.first().at(0).toInt(), 200);
        // No VideoHost was stored, so the first host is checked. serverHost drops its single final
        // slash, while the store keeps the raw URL.
        QCOMPARE(m_global->serverHost(), QStringLiteral("http://127.0.0.1:1/a"));
        QCOMPARE(db()->value(QStringLiteral("VideoHost")).toString(), QStringLiteral("127.0.0.1:1/a/"));

        QSignalSpy popSpy(m_global.data(), &MxQmlGlobalVar::popImageItemChanged);
        m_global->loadPopImage();
        QTRY_COMPARE(popSpy.count(), 1);
        QVERIFY(m_global->popImageItem());
        QCOMPARE(m_global->popImageItem()->img, QStringLiteral("http://x/p.png"));
        QCOMPARE(m_global->popImageItem()->is_pop, 3);

        // A failed reply keeps the item it has and still announces it.
        m_global->loadPopImage();
        QTRY_COMPARE(popSpy.count(), 2);
        QCOMPARE(m_global->popImageItem()->is_pop, 3);

        int code = 1;
        m_global->loadMaterials([&](int c, const QString&) { code = c; });
        // QTRY keeps the event loop running until the reply arrives and the callback sets the
        // code.
        QTRY_COMPARE(code, 0);
        QCOMPARE(m_global->materialItems().size(), 2);
        QCOMPARE(m_global->materialItems().at(0)->vname(), QStringLiteral("人教版"));
        // audio_show arrives as the strings "1" and "0" and reads as true and false.
        QCOMPARE(m_global->materialItems().at(0)->audio_show(), true);
        QCOMPARE(m_global->materialItems().at(1)->audio_show(), false);

        m_global->loadCourseVideoSwitches();
        QTRY_COMPARE(m_global->is_maobi_show(), 1);
        QCOMPARE(m_global->is_qianbi_show(), 0);
        QCOMPARE(m_global->is_gangbi_show(), 1);
        QCOMPARE(m_global->is_shufa_show(), 0);

        QCOMPARE(server.paths, (QStringList{"/pc/v1/school/network/list", "/pc/v2/school/pop", "/pc/v2/school/pop",
                                            "/pc/v1/material/list", "/pc/v2/config/course"}));
    }

    // A null reply still yields an item with an empty image and is_pop 0, and still emits once.
    void popImageWithoutReply()
    {
        QSignalSpy spy(m_global.data(), &MxQmlGlobalVar::popImageItemChanged);
        m_global->applyPopImage(nullptr);
        QCOMPARE(spy.count(), 1);
        QVERIFY(m_global->popImageItem());
        QCOMPARE(m_global->popImageItem()->img, QString());
        QCOMPARE(m_global->popImageItem()->is_pop, 0);
    }

    // The first query creates the location object. A second query reuses the same object and emits
    // again, giving two signals.
    void ipLocation()
    {
        QSignalSpy spy(m_global.data(), &MxQmlGlobalVar::ipLocationChanged);
        m_global->queryIPLocation();
        IPLocation* first = m_global->ipLocation();
        QVERIFY(first);
        QCOMPARE(first->isp, QStringLiteral("Chinanet"));
        m_global->queryIPLocation();
        QCOMPARE(m_global->ipLocation(), first);
        QCOMPARE(spy.count(), 2);
    }

    void saveUserInfo_data()
    {
        // The quote in one password and the non-ASCII name check that values come back unchanged
        // from storage.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<bool>("remember");
        QTest::newRow("remembered") << "13800000000" << "secret'1" << true;
        QTest::newRow("not remembered") << "13800000000" << "secret" << false;
        QTest::newRow("chinese name") << "老师甲" << "密码" << true;
    }
    void saveUserInfo()
    {
        QFETCH(QString, name);
        QFETCH(QString, pwd);
        QFETCH(bool, remember);
        UserInfo* u = m_global->userInfo();
        u->setLoginName(name);
        u->setLoginPWD(pwd);
        u->setUserType(QStringLiteral("3"));
        QCOMPARE(m_global->saveUserInfo(remember), 0);
        // Name and password are stored as Base64 of their UTF-8 bytes; when the password is not
        // remembered an empty value is stored.
        QCOMPARE(db()->value(QStringLiteral("LoginName")).toString(), QString::fromLatin1(name.toUtf8().toBase64()));
        QCOMPARE(db()->value(QStringLiteral("LoginPWD")).toString(),
                 remember ? QString::fromLatin1(pwd.toUtf8().toBase64()) : QString());
        reopen();
        QSqlQuery q;
        // The remember flag is read straight from the table, where it is kept as the text true or
        // false.
        QVERIFY(q.exec(QStringLiteral("select Value from appconfig where Name = 'UserREMPWD'")) && q.next());
        QCOMPARE(q.value(0).toString(), remember ? QStringLiteral("true") : QStringLiteral("false"));
        u = m_global->userInfo();
        QCOMPARE(u->loginName(), name);
        QCOMPARE(u->loginPWD(), remember ? pwd : QString());
        QCOMPARE(u->rememberPWD(), remember);
        QCOMPARE(u->userType(), QStringLiteral("3"));
    }

    void failedSaveIsReported()
    {
        QSqlQuery q;
        // Dropping the table makes the write fail, which saveUserInfo reports as -1.
        QVERIFY(q.exec(QStringLiteral("drop table appconfig")));
        m_global->userInfo()->setLoginName(QStringLiteral("a"));
        QCOMPARE(m_global->saveUserInfo(true), -1);
    }

    void messageBoxBlocking_data()
    {
        // Info boxes return at once; error and success boxes return only once the dialog has
        // closed.
        QTest::addColumn<bool>("block");
        QTest::addColumn<int>("type");
        QTest::newRow("info, not blocking") << false << int(MxQmlGlobalVar::AlertInfo);
        QTest::newRow("error, blocking") << true << int(MxQmlGlobalVar::AlertError);
        QTest::newRow("success, blocking") << true << int(MxQmlGlobalVar::AlertSuccess);
    }
    void messageBoxBlocking()
    {
        QFETCH(bool, block);
        QFETCH(int, type);
        // Windows that exist before the call are recorded, so the timer considers only new ones.
        const QSet<QWindow*> before = [] {
            const auto l = QGuiApplication::topLevelWindows();
            return QSet<QWindow*>(l.begin(), l.end());
        }();
        QPointer<QWindow> dialog;
        bool closedWhileWaiting = false;
        // Closes the dialog once it shows, from inside the call when it blocks.
        QTimer closer;
        closer.setInterval(20);
        // Polls every 20 ms. In blocking mode the timer has to fire while messageBox is still
        // running, so the call must keep events flowing.
        connect(&closer, &QTimer::timeout, this, [&] {
            for (QWindow* w : QGuiApplication::topLevelWindows()) {
                // The dialog is recognised as a new visible window that carries an info property.
                if (!before.contains(w) && w->isVisible() && w->property("info").isValid()) {
                    dialog = w;
                    QCOMPARE(w->property("info").toString(), QStringLiteral("消息内容"));
                    QCOMPARE(w->property("infoType").toInt(), type);
                    closedWhileWaiting = true;
                    w->close();
                    closer.stop();
                }
            }
        });
        closer.start();
        m_global->messageBox(nullptr, QStringLiteral("消息内容"), type, block);
        if (block) {
            // Returned only after the dialog went.
            QVERIFY(closedWhileWaiting);
        } else {
            // A non-blocking call returns before the timer has had a chance to fire.
            QVERIFY(!closedWhileWaiting);
            QTRY_VERIFY(closedWhileWaiting);
        }
        // The QPointer clears only when the window is destroyed, so this waits for the dialog to
        // be gone, not merely hidden.
        QTRY_VERIFY(!dialog);
    }

    void iconFonts_data()
    {
        // "fab" maps to the brands family; every other type, known or not, maps to the free
        // family.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("family");
        QTest::newRow("solid") << "fas" << "Font Awesome 5 Free";
        QTest::newRow("brands") << "fab" << "Font Awesome 5 Brands";
        QTest::newRow("regular") << "far" << "Font Awesome 5 Free";
        QTest::newRow("anything else is regular") << "xyz" << "Font Awesome 5 Free";
    }
    void iconFonts()
    {
        QFETCH(QString, type);
        QFETCH(QString, family);
        QCOMPARE(m_global->getFAFontName(type), family);
    }

    // What the screens read through the module, by QML expression.
    void qmlSeesTheGlobalObject_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("value");
        // Enum rows read values straight from the registered type, so AlertSuccess yields 3.
        QTest::newRow("name") << "MxGlobal.appName" << QVariant("Tessaly校园版");
        QTest::newRow("version") << "MxGlobal.appVersion" << QVariant("1.2.6");
        QTest::newRow("api level") << "MxGlobal.apiLevel" << QVariant(3);
        QTest::newRow("enum alert") << "MxGlobal.AlertSuccess" << QVariant(3);
        QTest::newRow("enum dialog") << "MxGlobal.DLG_CANCEL" << QVariant(3);
        QTest::newRow("enum confirm") << "MxGlobal.ConfirmBT_OKCANCEL" << QVariant(2);
        QTest::newRow("enum form") << "MxGlobal.FETDelete" << QVariant(3);
        QTest::newRow("enum video") << "MxGlobal.KEY_DJX_TEXT" << QVariant(6);
        QTest::newRow("user") << "MxGlobal.userInfo.userNickname" << QVariant("Tessaly");
        QTest::newRow("cache path") << "MxGlobal.getVideoCachePath().indexOf('tsy_xy_vcache') > 0" << QVariant(true);
        QTest::newRow("fonts") << "MxGlobal.getFAFontName('fab')" << QVariant("Font Awesome 5 Brands");
        QTest::newRow("no server yet") << "MxGlobal.serverHost()" << QVariant("");
        QTest::newRow("materials") << "MxGlobal.materials.length" << QVariant(0);
        QTest::newRow("no material") << "MxGlobal.material === null" << QVariant(true);
    }
    void qmlSeesTheGlobalObject()
    {
        QFETCH(QString, expression);
        QFETCH(QVariant, value);
        QQmlEngine engine;
        QQmlComponent c(&engine);
        // The expression becomes the initialiser of a var property on an inline object. The qrc
        // URL only serves as the component's base.
        c.setData(QStringLiteral("import QtQml 2.15\nimport Tessaly.Cbe 1.0\nQtObject { property var v: %1 }")
                      .arg(expression).toUtf8(), QUrl(QStringLiteral("qrc:/test.qml")));
        QScopedPointer<QObject> o(c.create());
        // On a compile or import error c.create returns null, and the error string is printed.
        QVERIFY2(o, qPrintable(c.errorString()));
        QCOMPARE(o->property("v"), value);
    }

    // Every type of the module list resolves (compiled, not created).
    void moduleTypes_data()
    {
        QTest::addColumn<QString>("type");
        for (const char* t : {"CWndSplash", "CWndLogin", "CWndMsgDialog", "CWndMain", "CWndAbout", "CWndContract",
                              "CWndModifyPWD", "CWndVideoCacheSetting", "CRTOViewShengzitongbu", "CRTOViewKewenmulu",
                              "CRTOTSYVideoPlayer", "CRTOTSYVLCVideoPlayer", "MxWindow", "MxStringLengthValidator"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void moduleTypes()
    {
        QFETCH(QString, type);
        QQmlEngine engine;
        QQmlComponent c(&engine);
        // Each name is placed only inside a Component, so type resolution is tested without
        // running any window's code.
        c.setData(QStringLiteral("import QtQml 2.15\nimport Tessaly.Cbe 1.0\nQtObject { property Component c: Component { %1 {} } }")
                      .arg(type).toUtf8(), QUrl(QStringLiteral("qrc:/test.qml")));
        // isReady is true only when every type in the text resolved and compiled.
        QVERIFY2(c.isReady(), qPrintable(c.errorString()));
    }

    // showFullScreenVideoPlayer moves the item into a new frameless, application-modal,
    // full-screen window. The item's exitFullScreen signal brings it back.
    void fullScreenPlayerCanLeave()
    {
        QQmlEngine engine;
        QQmlComponent c(&engine);
        // The page is 100 by 50 and the player fills it, so its width must be 100 again after
        // leaving.
        c.setData("import QtQuick 2.15\nItem { width: 100; height: 50\n"
                  "  Item { objectName: 'player'; signal exitFullScreen(); anchors.fill: parent } }",
                  QUrl(QStringLiteral("qrc:/player.qml")));
        QScopedPointer<QQuickItem> page(qobject_cast<QQuickItem*>(c.create()));
        QVERIFY2(page, qPrintable(c.errorString()));
        QQuickItem* player = page->findChild<QQuickItem*>(QStringLiteral("player"));
        QVERIFY(player);

        QCOMPARE(m_global->showFullScreenVideoPlayer(player), 0);
        // A QPointer, so the later check can see that the window was destroyed.
        QPointer<QQuickWindow> wnd = player->window();
        QVERIFY(wnd);
        QCOMPARE(player->parentItem(), wnd->contentItem());
        QCOMPARE(wnd->modality(), Qt::ApplicationModal);
        QVERIFY(wnd->flags() & Qt::FramelessWindowHint);
        QTRY_COMPARE(wnd->windowState(), Qt::WindowFullScreen);
        // The player fills the window it went to.
        QTRY_COMPARE(player->width(), wnd->contentItem()->width());

        QVERIFY(QMetaObject::invokeMethod(player, "exitFullScreen"));
        // Emitting exitFullScreen must destroy the window and put the player back under the page
        // at its old size.
        QTRY_VERIFY(!wnd);
        QCOMPARE(player->parentItem(), page.data());
        QCOMPARE(player->width(), 100.0);
    }
};

// Returns a heap test object that the caller is responsible for deleting.
QObject* makeGlobalTests() { return new TstGlobal; }
#include "tst_global.moc"
