/*
 * Runs the HTTP client, the JSON result layer, the JSON reflection helpers and the Toolset
 * utilities against a loopback server that records every request as it arrived on the wire.
 * initTestCase creates the global object, starts the server and points the shared client at it.
 * Before each test, init clears recorded requests and canned replies, restores the idle timeout
 * and empties the token, so no test or data row sees state left by another. Network tests post
 * through postProbe, whose callback parses the reply with ProbeResult and copies its fields into
 * an Outcome; QTRY then spins the event loop until the callback has run, and the test checks both
 * the Outcome and what the server recorded.
 */
#include "LoopbackHttpServer.h"
#include "NetTestSupport.h"

#include "BuildConfig.h"
#include "net/MxHttpClient.h"
#include "net/MxHttpRequest.h"
#include "net/MxHttpRequestMemberCallback.h"
#include "net/MxJson.h"
#include "net/MxJsonParam.h"
#include "net/MxJsonResult.h"
#include "net/Toolset.h"
#include "net/WebApiBase.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QtTest>

// A result that counts how often its continuation ran.
class ProbeResult : public MxJsonResult
{
    Q_OBJECT
public:
    // Given a reply, parses it at once so the callback can read code, msg and time straight away.
    // Without one, the fields keep their initial values, which initialValuesAreNoSuccess checks.
    explicit ProbeResult(QNetworkReply* reply = nullptr) : MxJsonResult()
    {
        if (reply)
            deserialize(reply);
    }
    // Tests read this count to learn whether the result layer went past the envelope. In
    // replyCodes it is 1 only for rows that carry a data member (even null) and a usable numeric
    // code other than 401.
    void deserializeContinue() override { ++continued; }
    int continued = 0;
};

// Reflection fixtures: a child and a parent with every kind of property.
class MapChild : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(int rank MEMBER rank)
public:
    // The Q_INVOKABLE constructor lets the reflection layer build the type from its meta-object.
    // rank starts at -7, so the k2 child and the cloned copy ending at 0 show that toObject resets
    // missing members instead of keeping constructor values.
    Q_INVOKABLE explicit MapChild(QObject* parent = nullptr) : QObject(parent) {}
    QString label;
    int rank = -7;
};

// Every field starts at a value toObject never leaves behind. The "missing members give defaults"
// row can then prove that each property is overwritten with an empty or zero value.
class MapParent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(double ratio MEMBER ratio)
    Q_PROPERTY(bool on MEMBER on)
    Q_PROPERTY(QStringList words MEMBER words)
    Q_PROPERTY(QList<int> ints MEMBER ints)
    Q_PROPERTY(QList<QString> texts MEMBER texts)
    Q_PROPERTY(MapChild* child MEMBER child)
    Q_PROPERTY(QList<MapChild*> children MEMBER children)
public:
    Q_INVOKABLE explicit MapParent(QObject* parent = nullptr) : QObject(parent) {}
    QString name = QStringLiteral("unset");
    int count = -1;
    double ratio = -1;
    bool on = true;
    QStringList words;
    QList<int> ints;
    QList<QString> texts;
    // The toObject test checks that built children are parented to the root, so the root's
    // unique_ptr frees the whole tree.
    MapChild* child = nullptr;
    QList<MapChild*> children;
};

// Records member-callback calls and its own destruction.
struct MemberSink
{
    int calls = 0;
    void onReply(QNetworkReply*) { ++calls; }
};

// Reports its own destruction through a bool owned by the test, so the test can prove the finished
// request deleted the callback it was given.
class CountingMemberCallback : public MxHttpRequestMemberCallback<MemberSink>
{
public:
    CountingMemberCallback(MemberSink* sink, bool* destroyed)
        : MxHttpRequestMemberCallback<MemberSink>(sink, &MemberSink::onReply), m_destroyed(destroyed)
    {
    }
    ~CountingMemberCallback() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

namespace {
// Starts with values a passing run overwrites: time and continued at -1, and context at a non-null
// marker. A callback that really passes null is then told apart from one that never ran.
struct Outcome
{
    int calls = 0;
    QObject* context = reinterpret_cast<QObject*>(1);
    int code = 0;
    QString msg;
    int time = -1;
    int continued = -1;
};

// Returns the MD5 of the UTF-8 bytes as upper-case hex, always 32 characters. The signature tests
// build their expected values with it.
QString md5Upper(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}
}

// Each slot is one test; the *_data slots feed rows to the slot of the same name without that
// suffix.
class TestNet : public QObject
{
    Q_OBJECT

    LoopbackHttpServer m_server;
    // The shared client singleton; the fixture only borrows it.
    MxHttpClient* m_client = nullptr;

    // bodyKind follows the rows of fixedHeadersAndBodyKinds: 1 sends JSON, 2 form-encoded, 3
    // multipart, which is the default. The call returns the request, or null when the client
    // refuses to send.
    MxHttpRequest* postProbe(const QString& url, IMxJsonObject* param, QObject* context, Outcome* out,
                             int bodyKind = 3)
    {
        // The lambda keeps only the Outcome pointer, so each caller keeps its Outcome alive until
        // calls reaches the count it waits for.
        return m_client->post(url, param, context, [out](QObject* ctx, QNetworkReply* reply) {
            // Parsing happens inside the callback because the reply is only known to be alive
            // while the callback runs.
            ProbeResult r(reply);
            ++out->calls;
            out->context = ctx;
            out->code = r.code;
            out->msg = r.msg;
            out->time = r.time;
            out->continued = r.continued;
        }, bodyKind);
    }

    QString url(const QString& path) const { return m_server.baseUrl() + path; }

private slots:
    // The global object is created first because the result layer reports to it. Fetching the
    // instance twice checks that the client is one shared object.
    void initTestCase()
    {
        QVERIFY(NetTestSupport::global());
        QVERIFY(m_server.start());
        m_client = MxHttpClient::instance();
        QCOMPARE(MxHttpClient::instance(), m_client);
        m_client->setBaseUrl(m_server.baseUrl());
    }

    // Undoes per-test changes: abortEndsAsCancelled and silence tests install slow replies, the
    // idle tests shorten the timeout, and the token tests set a token.
    void init()
    {
        m_server.clearRequests();
        m_server.clearReplies();
        m_client->setIdleTimeout(MxHttpClient::DefaultIdleTimeoutMs);
        NetTestSupport::setToken(QString());
    }

    // The rows fix three rules. Keys sort by code unit, so "Z" (0x5A) and "_" (0x5F) come before
    // "a". Adding a key again keeps one part, holding the last value. Empty and space values still
    // go out.
    void multipartPartsGoOutSortedByKey_data()
    {
        QTest::addColumn<QStringList>("added");  // "key=value" in add order
        QTest::addColumn<QStringList>("wire");   // "key=value" in expected wire order

        QTest::newRow("envelope keys") << QStringList{"uuid=U", "token=T", "platform=1"}
                                       << QStringList{"platform=1", "token=T", "uuid=U"};
        QTest::newRow("upper case sorts first") << QStringList{"b=2", "a=1", "Z=0", "_=x"}
                                                << QStringList{"Z=0", "_=x", "a=1", "b=2"};
        QTest::newRow("replace keeps one part") << QStringList{"k=old", "a=1", "k=new"}
                                                << QStringList{"a=1", "k=new"};
        QTest::newRow("utf8 and empty values") << QStringList{"word=汉字", "empty=", "sp= "}
                                               << QStringList{"empty=", "sp= ", "word=汉字"};
    }
    void multipartPartsGoOutSortedByKey()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, wire);
        MxJsonParam p;
        // section splits at the first "=" only, so "sp= " keeps its space as the value and
        // "empty=" gives an empty value.
        for (const QString& kv : added)
            p.addParam(kv.section('=', 0, 0), kv.section('=', 1));
        Outcome out;
        QVERIFY(postProbe(url("parts"), &p, nullptr, &out));
        // Waits up to ten seconds while the event loop runs, because the reply arrives
        // asynchronously.
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 10000);
        const QList<WireRequest> reqs = m_server.requests();
        QCOMPARE(reqs.size(), 1);
        QCOMPARE(reqs[0].partTexts(), wire);
        for (const WirePart& part : reqs[0].parts) {
            // One header per part, exactly the form-data disposition.
            QCOMPARE(part.headerLines.size(), 1);
            QCOMPARE(part.headerLines[0], QByteArray("Content-Disposition: form-data; name=\"" + part.name + "\""));
        }
    }

    // Every row supplies two parameters. Only kind 3 yields parts; the JSON and form rows expect
    // no parts and an empty body. With no parameter object at all, the body is expected empty and
    // Content-Type is not checked.
    void fixedHeadersAndBodyKinds_data()
    {
        QTest::addColumn<int>("bodyKind");
        QTest::addColumn<bool>("withParam");
        QTest::addColumn<QByteArray>("contentTypePrefix");
        QTest::addColumn<int>("partCount");

        QTest::newRow("multipart") << 3 << true << QByteArray("multipart/form-data; boundary=") << 2;
        QTest::newRow("json") << 1 << true << QByteArray("application/json, charset=utf-8;") << 0;
        QTest::newRow("form") << 2 << true << QByteArray("application/x-www-form-urlencoded, charset=utf-8;") << 0;
        QTest::newRow("no parameters") << 3 << false << QByteArray() << 0;
    }
    void fixedHeadersAndBodyKinds()
    {
        QFETCH(int, bodyKind);
        QFETCH(bool, withParam);
        QFETCH(QByteArray, contentTypePrefix);
        QFETCH(int, partCount);
        MxJsonParam p;
        p.addParam("a", "1");
        p.addParam("b", "2");
        Outcome out;
        QVERIFY(postProbe(url("kinds"), withParam ? &p : nullptr, nullptr, &out, bodyKind));
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 10000);
        const WireRequest r = m_server.requests().value(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QByteArray("/kinds"));
        // A fixed browser-style User-Agent, Accept and Cache-Control value are sent on every kind
        // of request.
        QCOMPARE(r.header("User-Agent"),
                 QByteArray("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                            "Chrome/68.0.3440.106 Safari/537.36"));
        QCOMPARE(r.header("Accept"), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
        QCOMPARE(r.header("Cache-Control"), QByteArray("no-cache"));
        if (contentTypePrefix.isEmpty())
            QVERIFY(r.body.isEmpty());
        else
            QVERIFY2(r.header("Content-Type").startsWith(contentTypePrefix), r.header("Content-Type").constData());
        QCOMPARE(r.parts.size(), partCount);
        if (bodyKind != 3)
            QVERIFY(r.body.isEmpty());  // the parameters travel only as multipart
    }

    // Covers three refusals: an empty URL, a null callback, and send on a request that has a URL
    // but no callback. Each returns null, and the bare request gets no reply object.
    void nothingIsSentWithoutUrlOrCallback()
    {
        MxJsonParam p;
        Outcome out;
        QVERIFY(!postProbe(QString(), &p, nullptr, &out));
        QVERIFY(!m_client->post(url("nocb"), &p, nullptr, nullptr, 3));
        auto* bare = new MxHttpRequest();
        bare->setUrl(QUrl(url("bare")));
        QVERIFY(!m_client->send(&p, bare, 3));
        QVERIFY(!bare->reply());
        // send refused the request, so the test still owns it and must delete it.
        delete bare;
        // A follow-up request proves the refused ones never reached the server.
        QVERIFY(postProbe(url("sentinel"), &p, nullptr, &out));
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 10000);
        // A count of exactly one, naming /sentinel, shows that none of the refused requests
        // reached the wire.
        QCOMPARE(m_server.requestCount(), 1);
        QCOMPARE(m_server.requests()[0].path, QByteArray("/sentinel"));
    }

    // Two posts to the same URL must stay separate. Each gets a distinct 32-digit lower-case hex
    // id, both are pending together, and each request and its reply are deleted after the single
    // callback call.
    void eachRequestRunsItsCallbackOnceThenDies()
    {
        MxJsonParam p;
        Outcome a, b;
        QPointer<MxHttpRequest> ra = postProbe(url("same"), &p, nullptr, &a);
        QPointer<MxHttpRequest> rb = postProbe(url("same"), &p, nullptr, &b);
        QVERIFY(ra && rb);
        QVERIFY(ra->id() != rb->id());
        QCOMPARE(ra->id().size(), 32);
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(ra->id()).hasMatch());
        QPointer<QNetworkReply> replyA = ra->reply();
        QVERIFY(replyA);
        QCOMPARE(m_client->pendingCount(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(a.calls == 1 && b.calls == 1, 10000);
        // The QPointers turn null only once the client has deleted the request and its
        // QNetworkReply.
        QTRY_VERIFY_WITH_TIMEOUT(!ra && !rb && !replyA, 10000);
        QCOMPARE(m_client->pendingCount(), 0);
        // One more pass of the event loop gives a stray second callback the chance to run before
        // the counts are checked.
        QCoreApplication::processEvents();
        QCOMPARE(a.calls, 1);
        QCOMPARE(b.calls, 1);
    }

    // The request has both a plain callback and a member callback. Only the member callback runs,
    // and the request deletes it when the request itself is deleted.
    void memberCallbackIsUsedAndOwnedByItsRequest()
    {
        MemberSink sink;
        bool destroyed = false;
        int plainCalls = 0;
        auto* req = new MxHttpRequest();
        req->setUrl(QUrl(url("member")));
        req->setCallback(nullptr, [&plainCalls](QObject*, QNetworkReply*) { ++plainCalls; });
        req->setMemberCallback(new CountingMemberCallback(&sink, &destroyed));
        QPointer<MxHttpRequest> guard = req;
        MxJsonParam p;
        QCOMPARE(m_client->send(&p, req, 3), req);
        QTRY_COMPARE_WITH_TIMEOUT(sink.calls, 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!guard, 10000);
        QVERIFY(destroyed);
        QCOMPARE(plainCalls, 0);
    }

    // The 300 ms stall keeps both requests in flight while ctx is deleted. The callback for the
    // dead context then gets null while the reply is still parsed normally.
    void deadContextReachesTheCallbackAsNull()
    {
        WireReply slow;
        slow.stallMs = 300;
        m_server.setReply("/ctx", slow);
        auto* ctx = new QObject();
        Outcome live, dead;
        // A stack object outlives both requests, so its callback must still receive the same
        // pointer.
        QObject keep;
        QVERIFY(postProbe(url("ctx"), nullptr, ctx, &dead));
        QVERIFY(postProbe(url("ctx"), nullptr, &keep, &live));
        delete ctx;
        QTRY_VERIFY_WITH_TIMEOUT(dead.calls == 1 && live.calls == 1, 10000);
        QCOMPARE(dead.context, static_cast<QObject*>(nullptr));
        QCOMPARE(live.context, &keep);
        QCOMPARE(dead.code, 200);  // the reply itself is still handled
    }

    // The Set-Cookie from the first reply must reappear in the Cookie header of the second
    // request. Entry 1 is that second request, in arrival order.
    void cookiesOfAReplyGoWithLaterRequests()
    {
        WireReply withCookie;
        withCookie.setCookie = "tsysid=abc123; Path=/";
        m_server.setReply("/cookie-set", withCookie);
        Outcome a, b;
        QVERIFY(postProbe(url("cookie-set"), nullptr, nullptr, &a));
        QTRY_COMPARE_WITH_TIMEOUT(a.calls, 1, 10000);
        QVERIFY(postProbe(url("cookie-get"), nullptr, nullptr, &b));
        QTRY_COMPARE_WITH_TIMEOUT(b.calls, 1, 10000);
        QVERIFY(m_server.requests().value(1).header("Cookie").contains("tsysid=abc123"));
    }

    // The rows pin the result rules. A textual code gives -1001 with a parse message, a missing
    // code gives -1000, and -1002 is kept with an empty msg. A 401 fires tokenInvalid once and
    // leaves msg and time empty. Bodies that are empty, not JSON, or a JSON array end at -1001. An
    // HTTP error status gives -1001 with the QNetworkReply error number, whatever the body says.
    void replyCodes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("continued");
        QTest::addColumn<int>("tokenSignals");

        QTest::newRow("success") << 200 << QByteArray(R"({"code":200,"msg":"好","time":1700000000,"data":[1]})")
                                 << 200 << "好" << 1700000000 << 1 << 0;
        QTest::newRow("success without data") << 200 << QByteArray(R"({"code":200,"msg":"m"})")
                                              << 200 << "m" << 0 << 0 << 0;
        QTest::newRow("null data still continues") << 200 << QByteArray(R"({"code":200,"data":null})")
                                                   << 200 << "" << 0 << 1 << 0;
        QTest::newRow("server failure") << 200 << QByteArray(R"({"code":500,"msg":"坏了","data":{}})")
                                        << 500 << "坏了" << 0 << 1 << 0;
        QTest::newRow("negative server code") << 200 << QByteArray(R"({"code":-999,"msg":"x"})")
                                              << -999 << "x" << 0 << 0 << 0;
        QTest::newRow("time as text") << 200 << QByteArray(R"({"code":200,"time":"42"})") << 200 << "" << 42 << 0 << 0;
        QTest::newRow("code as text") << 200 << QByteArray(R"({"code":"200","msg":"ok","data":{}})")
                                      << -1001 << "Json 结果解析失败，“Code”值格式不正确！" << 0 << 0 << 0;
        QTest::newRow("code missing") << 200 << QByteArray(R"({"msg":"ok","data":{}})")
                                      << -1000 << "Json 结果解析失败，无“Code”属性！" << 0 << 0 << 0;
        QTest::newRow("code below range") << 200 << QByteArray(R"({"code":-1002,"msg":"x"})")
                                          << -1002 << "" << 0 << 0 << 0;
        QTest::newRow("token invalid") << 200 << QByteArray(R"({"code":401,"msg":"expired","time":5,"data":{}})")
                                       << 401 << "" << 0 << 0 << 1;
        QTest::newRow("empty body") << 200 << QByteArray() << -1001 << "服务器返回数据为 null" << 0 << 0 << 0;
        QTest::newRow("not json keeps the initial failure") << 200 << QByteArray("<html>") << -1001 << "" << 0 << 0 << 0;
        QTest::newRow("json array keeps the initial failure") << 200 << QByteArray("[1,2]") << -1001 << "" << 0 << 0 << 0;
        QTest::newRow("http 404") << 404 << QByteArray(R"({"code":200})") << -1001
                                  << QString("服务器返回失败: %1").arg(int(QNetworkReply::ContentNotFoundError)) << 0 << 0 << 0;
        QTest::newRow("http 500") << 500 << QByteArray(R"({"code":200})") << -1001
                                  << QString("服务器返回失败: %1").arg(int(QNetworkReply::InternalServerError)) << 0 << 0 << 0;
    }
    // networkInvalid must stay silent in every row, even for HTTP 404 and 500; only transport
    // failures such as an unknown host raise it.
    void replyCodes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(QString, msg);
        QFETCH(int, time);
        QFETCH(int, continued);
        QFETCH(int, tokenSignals);
        WireReply r;
        r.status = status;
        r.body = body;
        m_server.setReply("/codes", r);
        QSignalSpy tokenSpy(NetTestSupport::global(), &MxQmlGlobalVar::tokenInvalid);
        QSignalSpy netSpy(NetTestSupport::global(), &MxQmlGlobalVar::networkInvalid);
        Outcome out;
        QVERIFY(postProbe(url("codes"), nullptr, nullptr, &out));
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 10000);
        QCOMPARE(out.code, code);
        QCOMPARE(out.msg, msg);
        QCOMPARE(out.time, time);
        QCOMPARE(out.continued, continued);
        QCOMPARE(tokenSpy.count(), tokenSignals);
        QCOMPARE(netSpy.count(), 0);
    }

    // Shows that a fresh result is never mistaken for success. A null reply leaves it untouched,
    // while the string overload parses and continues.
    void initialValuesAreNoSuccess()
    {
        ProbeResult none;
        QVERIFY(none.code != 200);
        QCOMPARE(none.code, int(MxJsonResult::InitialCode));
        QCOMPARE(none.time, 0);
        QVERIFY(none.msg.isEmpty());
        QVERIFY(none.data.isNull());
        // The cast selects the QNetworkReply* overload; a bare nullptr would be ambiguous with the
        // string overloads.
        none.deserialize(static_cast<QNetworkReply*>(nullptr));
        QCOMPARE(none.code, int(MxJsonResult::InitialCode));
        none.deserialize(QStringLiteral(R"({"code":200,"data":{"a":1}})"));
        QCOMPARE(none.code, 200);
        QCOMPARE(none.continued, 1);
    }

    // The reserved .invalid top-level domain never resolves. The client therefore reports -1001
    // with QNetworkReply error 3 (HostNotFoundError) and signals networkInvalid exactly once. The
    // longer timeout allows for slow name lookup.
    void unknownHostReportsNetworkInvalidOnce()
    {
        QSignalSpy netSpy(NetTestSupport::global(), &MxQmlGlobalVar::networkInvalid);
        Outcome out;
        QVERIFY(postProbe(QStringLiteral("http://tsy-no-such-host.invalid/pc/v1/x"), nullptr, nullptr, &out));
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 20000);
        QCOMPARE(out.code, -1001);
        QCOMPARE(out.msg, QStringLiteral("服务器返回失败: 3"));
        QCOMPARE(netSpy.count(), 1);
    }

    // Waiting until the server has recorded the request means abort hits a request in flight and
    // not one still queued. The 5000 ms stall keeps the server from answering first.
    void abortEndsAsCancelled()
    {
        WireReply slow;
        slow.stallMs = 5000;
        m_server.setReply("/slow", slow);
        Outcome out;
        QPointer<MxHttpRequest> req = postProbe(url("slow"), nullptr, nullptr, &out);
        QVERIFY(req);
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount(), 1, 10000);
        req->abort();
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 10000);
        QCOMPARE(out.code, -1002);
        QCOMPARE(out.msg, QStringLiteral("请求已取消！"));
        QTRY_VERIFY_WITH_TIMEOUT(!req, 10000);
        // A second check after the request is gone shows that abort and teardown did not run the
        // callback again.
        QCOMPARE(out.calls, 1);
    }

    // With a 700 ms idle watch, a reply that sends nothing for 8000 ms ends as a TimeoutError
    // transport failure. In the steady row, chunks 100 ms apart keep restarting the watch although
    // the 1.2 s total is longer than 700 ms.
    void silenceEndsAsTransportFailureButDataKeepsItAlive_data()
    {
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<int>("dripChunks");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");

        QTest::newRow("no data at all") << 8000 << 0 << -1001
                                        << QString("服务器返回失败: %1").arg(int(QNetworkReply::TimeoutError));
        // Twelve pieces 100 ms apart: longer in total than the watch, never silent for long.
        QTest::newRow("slow but steady") << 0 << 12 << 200 << QString("steady");
    }
    void silenceEndsAsTransportFailureButDataKeepsItAlive()
    {
        QFETCH(int, stallMs);
        QFETCH(int, dripChunks);
        QFETCH(int, code);
        QFETCH(QString, msg);
        // Pins the default that init restores. The short 700 ms watch keeps the timed-out row well
        // under the 15 s wait.
        QCOMPARE(MxHttpClient::DefaultIdleTimeoutMs, 30000);
        m_client->setIdleTimeout(700);
        WireReply r;
        r.stallMs = stallMs;
        r.dripChunks = dripChunks;
        r.dripIntervalMs = 100;
        // The padding makes the body long enough to split into twelve chunks.
        r.body = R"({"code":200,"msg":"steady","data":{"padding":"................................"}})";
        m_server.setReply("/idle", r);
        Outcome out;
        QVERIFY(postProbe(url("idle"), nullptr, nullptr, &out));
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 15000);
        QCOMPARE(out.msg, msg);
        QCOMPARE(out.code, code);
    }

    // Only the values of login_token, token, password and newpassword become "***". Spacing around
    // the colon is kept, an escaped quote inside a value is swallowed with it, and the word token
    // as a value is left alone.
    void secretsAreMaskedInLoggedBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("masked");
        QTest::newRow("login token") << QByteArray(R"({"data":{"login_token":"abc.def","uid":"7"}})")
                                     << QByteArray(R"({"data":{"login_token":"***","uid":"7"}})");
        QTest::newRow("spaces and escapes") << QByteArray("{\"login_token\" : \"a\\\"b\", \"nickname\":\"t\"}")
                                            << QByteArray(R"({"login_token" : "***", "nickname":"t"})");
        QTest::newRow("token and password") << QByteArray(R"({"token":"x","password":"p","newpassword":"q"})")
                                            << QByteArray(R"({"token":"***","password":"***","newpassword":"***"})");
        QTest::newRow("nothing secret") << QByteArray(R"({"code":200,"msg":"token"})")
                                        << QByteArray(R"({"code":200,"msg":"token"})");
    }
    void secretsAreMaskedInLoggedBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, masked);
        QCOMPARE(MxJsonResult::maskSecrets(body), masked);
    }

    // The handler has to be a plain function pointer, so the lambda cannot capture and writes to a
    // static list. The previous handler is restored before the asserts so their output is logged
    // normally.
    void loggedReplyNeverShowsTheToken()
    {
        static QStringList lines;
        lines.clear();
        auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { lines << m; });
        NetTestSupport::setToken(QStringLiteral("SECRET-TOKEN-1"));
        WebApiBase base(nullptr, nullptr);
        const QString t = base.token();
        ProbeResult r;
        r.deserialize(QByteArray(R"({"code":200,"data":{"login_token":"SECRET-TOKEN-2"}})"));
        qInstallMessageHandler(previous);
        QCOMPARE(t, QStringLiteral("SECRET-TOKEN-1"));
        // The check is only meaningful if the token lookup or the parse logged something.
        QVERIFY(!lines.isEmpty());
        for (const QString& l : qAsConst(lines))
            QVERIFY2(!l.contains("SECRET-TOKEN"), qPrintable(l));
    }

    // A non-empty given token wins, and otherwise the signed-in user's token is used. With
    // neither, the result must be a null QString, not merely an empty one.
    void tokenRule_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("given wins") << "mine" << "user" << "mine" << false;
        QTest::newRow("signed-in user") << "" << "user" << "user" << false;
        QTest::newRow("nobody") << "" << "" << "" << true;
    }
    void tokenRule()
    {
        QFETCH(QString, given);
        QFETCH(QString, signedIn);
        QFETCH(QString, expected);
        QFETCH(bool, isNull);
        NetTestSupport::setToken(signedIn);
        WebApiBase base(nullptr, nullptr);
        const QString t = base.token(given);
        QCOMPARE(t, expected);
        QCOMPARE(t.isNull(), isNull);
    }

    // Paths split on dots, and numeric segments index arrays. Empty segments are skipped, so
    // "a..0..b" equals "a.0.b". A bad index, a name on an array, a step into a string or a missing
    // member all give null or undefined.
    void valueAtWalksPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("expected");  // compact JSON of the value, "null" for Null
        QTest::newRow("empty path is root") << "" << QByteArray(R"({"a":[{"b":5}],"s":"t"})");
        QTest::newRow("member, element, member") << "a.0.b" << QByteArray("5");
        QTest::newRow("doubled dots dropped") << "a..0..b" << QByteArray("5");
        QTest::newRow("index past end") << "a.3" << QByteArray("null");
        QTest::newRow("name on an array") << "a.x" << QByteArray("null");
        QTest::newRow("step into a text") << "s.0" << QByteArray("null");
        QTest::newRow("missing member") << "zz" << QByteArray("null");
    }
    void valueAtWalksPaths()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, expected);
        const QJsonValue root = QJsonDocument::fromJson(R"({"a":[{"b":5}],"s":"t"})").object();
        const QJsonValue v = MxJson::valueAt(root, path);
        QByteArray got;
        // Null and undefined are both written as "null", so each miss row has one expected text.
        if (v.isNull() || v.isUndefined())
            got = "null";
        else if (v.isObject())
            got = QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
        else
            got = QByteArray::number(v.toInt());
        QCOMPARE(got, expected);
    }

    // "count":"3" becomes 3 and [1,"2",3.0] becomes 1,2,3. The non-object 5 in children is
    // skipped, and k2 without a rank gets 0. objectName is not filled from the JSON, so the
    // summary ends empty.
    void toObjectFillsOwnProperties_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("summary");
        QTest::newRow("every kind")
            << QByteArray(R"({"name":"n","count":"3","ratio":0.5,"on":false,"words":["x","y"],"ints":[1,"2",3.0],)"
                          R"("texts":["a","b"],"child":{"label":"c","rank":2},)"
                          R"("children":[{"label":"k1","rank":1},5,{"label":"k2"}],"objectName":"no"})")
            << "n|3|0.5|0|x,y|1,2,3|a,b|c:2|k1:1,k2:0|";
        QTest::newRow("missing members give defaults") << QByteArray(R"({"other":1})") << "|0|0|0||||-||";
    }
    void toObjectFillsOwnProperties()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, summary);
        // The pointer type is registered so child objects can be created from the property's type
        // name.
        qRegisterMetaType<MapChild*>();
        std::unique_ptr<MapParent> p(MxJson::toObject<MapParent>(QJsonDocument::fromJson(json).object()));
        QVERIFY(p);
        QStringList ints, kids;
        for (int i : p->ints)
            ints << QString::number(i);
        for (MapChild* c : p->children) {
            kids << c->label + ":" + QString::number(c->rank);
            QCOMPARE(c->parent(), p.get());  // the tree goes with its root
        }
        const QString got = QStringList{p->name, QString::number(p->count), QString::number(p->ratio),
                                        QString::number(p->on), p->words.join(','), ints.join(','),
                                        QStringList(p->texts).join(','),
                                        p->child ? p->child->label + ":" + QString::number(p->child->rank) : "-",
                                        kids.join(','), p->objectName()}
                                .join('|');
        QCOMPARE(got, summary);
        // Only the nested objects are parented; the returned root has no parent and belongs to the
        // caller.
        QVERIFY(!p->parent());
    }

    // An array or an empty object gives null, and so does an unknown type name. A path argument
    // reads a nested member, and clone copies properties; rank is 0 because toObject already reset
    // it on the source.
    void toObjectRefusesWhatItCannotBuild()
    {
        QVERIFY(!MxJson::toObject(&MapParent::staticMetaObject, QJsonValue(QJsonArray{1}), QString()));
        QVERIFY(!MxJson::toObject(&MapParent::staticMetaObject, QJsonObject(), QString()));
        QVERIFY(!MxJson::createObject("NoSuchType*", QJsonObject{{"a", 1}}, QString()));
        std::unique_ptr<QObject> viaPath(
            MxJson::createObject("MapChild*", QJsonDocument::fromJson(R"({"x":{"label":"deep"}})").object(), "x"));
        QVERIFY(viaPath);
        QCOMPARE(static_cast<MapChild*>(viaPath.get())->label, QStringLiteral("deep"));
        std::unique_ptr<MapChild> copy(MxJson::clone(static_cast<MapChild*>(viaPath.get())));
        QCOMPARE(copy->label, QStringLiteral("deep"));
        QCOMPARE(copy->rank, 0);
    }

    // Input [1.5,"2","x"]. Integer-like element types, including short and char, give QList<int>,
    // and float and qreal give QList<double>. Per the rows, 1.5 becomes 2 and "x" becomes 0. An
    // object element type is refused and the output is left untouched.
    void toPrimitiveList_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("items");
        QTest::newRow("int") << "int" << true << "QList<int>" << "2,2,0";
        QTest::newRow("short") << "short" << true << "QList<int>" << "2,2,0";
        QTest::newRow("char") << "char" << true << "QList<int>" << "2,2,0";
        QTest::newRow("double") << "double" << true << "QList<double>" << "1.5,2,0";
        QTest::newRow("qreal") << "qreal" << true << "QList<double>" << "1.5,2,0";
        QTest::newRow("float") << "float" << true << "QList<double>" << "1.5,2,0";
        QTest::newRow("bool") << "bool" << true << "QList<bool>" << "true,true,true";
        QTest::newRow("QString") << "QString" << true << "QList<QString>" << "1.5,2,x";
        QTest::newRow("qint64") << "qint64" << true << "QList<qlonglong>" << "2,2,0";
        QTest::newRow("object") << "MapChild*" << false << "" << "";
    }
    void toPrimitiveList()
    {
        QFETCH(QString, element);
        QFETCH(bool, ok);
        QFETCH(QString, typeName);
        QFETCH(QString, items);
        // The mix of a fractional number, a numeric string and a non-numeric string exercises each
        // conversion.
        const QJsonArray arr{1.5, "2", "x"};
        QVariant out = QStringLiteral("untouched");
        QCOMPARE(MxJson::toPrimitiveList(arr, element, &out), ok);
        if (!ok) {
            QCOMPARE(out.toString(), QStringLiteral("untouched"));
            return;
        }
        QCOMPARE(QString::fromLatin1(out.typeName()), typeName);
        // QML walks lists through the sequential iterable conversion.
        QVERIFY(QMetaType::hasRegisteredConverterFunction(
            out.userType(), qMetaTypeId<QtMetaTypePrivate::QSequentialIterableImpl>()));
        QStringList got;
        for (const QVariant& v : out.value<QSequentialIterable>())
            got << v.toString();
        QCOMPARE(got.join(','), items);
    }

    // Keys are visited in sorted order, not source order, and null becomes an empty string. Input
    // that is not an object, or not valid JSON, returns false without calling the visitor, so seen
    // stays at three.
    void forEachFieldVisitsKeysInOrder()
    {
        QStringList seen;
        QVERIFY(MxJson::forEachField(QStringLiteral(R"({"b":2,"a":"x","c":null})"),
                                     [&seen](QString k, QVariant v) { seen << k + "=" + v.toString(); }));
        QCOMPARE(seen, QStringList({"a=x", "b=2", "c="}));
        QVERIFY(!MxJson::forEachField(QStringLiteral("[1]"), [&seen](QString, QVariant) { seen << "no"; }));
        QVERIFY(!MxJson::forEachField(QStringLiteral("{bad"), [&seen](QString, QVariant) { seen << "no"; }));
        QCOMPARE(seen.size(), 3);
    }

    void signature_data()
    {
        QTest::addColumn<QStringList>("pairs");  // "key=value" in add order
        QTest::newRow("sms") << QStringList{"mobile=13800000000"};
        QTest::newRow("unsorted adds") << QStringList{"username=u", "password=p", "app_version= ", "type=1"};
        QTest::newRow("empty value keeps its key") << QStringList{"b=", "a=1"};
        QTest::newRow("unicode") << QStringList{"nickname=王老师", "Zeta=1"};
        QTest::newRow("nothing") << QStringList{};
    }
    // The expected value is built independently: the build's sign key, then key+value for each
    // pair in key order, hashed with MD5 into upper-case hex. For the single sms pair that is the
    // key followed by "mobile13800000000".
    void signature()
    {
        QFETCH(QStringList, pairs);
        QMap<QString, QString> params;
        for (const QString& kv : pairs)
            params.insert(kv.section('=', 0, 0), kv.section('=', 1));
        // Independent recomputation: key, then key+value of every pair sorted by key.
        QStringList keys = params.keys();
        std::sort(keys.begin(), keys.end());
        QString text = QStringLiteral(TSY_SIGN_KEY);
        for (const QString& k : keys)
            text += k + params.value(k);
        const QString expected = md5Upper(text);
        QCOMPARE(Toolset::sign(params), expected);
        QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(expected).hasMatch());

        // The same pairs added backwards through a parameter object sign the same.
        MxJsonParam p;
        // Adding the pairs in reverse shows that the parameter object's order does not affect the
        // signature.
        for (int i = pairs.size() - 1; i >= 0; --i)
            p.addParam(pairs[i].section('=', 0, 0), pairs[i].section('=', 1));
        QCOMPARE(Toolset::sign(p.params()), expected);

        // Any changed value or key changes it.
        for (const QString& k : keys) {
            QMap<QString, QString> v = params;
            v[k] += QLatin1Char('x');
            QVERIFY(Toolset::sign(v) != expected);
            QMap<QString, QString> renamed = params;
            renamed.insert(k + QLatin1Char('_'), renamed.take(k));
            QVERIFY(Toolset::sign(renamed) != expected);
        }
    }

    // The build setting must be 16 bytes. With no pairs, the signature is the MD5 of the key
    // alone.
    void signatureKeyIsTheBuildSetting()
    {
        QCOMPARE(QByteArray(TSY_SIGN_KEY).size(), 16);
        QCOMPARE(Toolset::sign({}), md5Upper(QStringLiteral(TSY_SIGN_KEY)));
    }

    // Removing the group forces a new id. The id is "TSY-" plus an upper-case UUID, 40 characters
    // in all, and a second call returns the same one. It is stored as 80 upper-case hex digits
    // that decode to those 40 characters, in the settings file under the config directory that
    // prepareEnvironment set.
    void installUuidIsCreatedOnceAndKept()
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "tsy_xwb", "tsy");
        s.remove("install");
        s.sync();
        const QString first = Toolset::installUuid();
        QCOMPARE(first.size(), 40);
        QVERIFY2(QRegularExpression("^TSY-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                     .match(first).hasMatch(), qPrintable(first));
        QCOMPARE(Toolset::installUuid(), first);
        // Stored under the user's config directory as 80 upper-case hex digits.
        QVERIFY2(s.fileName().startsWith(NetTestSupport::configDir()), qPrintable(s.fileName()));
        // Syncs again so the value written by installUuid through its own QSettings is read from
        // the file.
        s.sync();
        const QByteArray stored = s.value("install/install_uuid").toByteArray();
        QCOMPARE(stored.size(), 80);
        QCOMPARE(stored, stored.toUpper());
        QCOMPARE(QByteArray::fromHex(stored).toUpper(), first.toUtf8());
    }

    // Lower-case stored hex is still decoded, and the result comes back upper-cased. The inner
    // scope writes the setting and destroys the QSettings before installUuid reads it.
    void installUuidReadsLowerCaseHex()
    {
        const QByteArray lower = QByteArray("TSY-0a1b2c3d-0000-4000-8000-00000000abcd").toHex().toLower();
        {
            QSettings s(QSettings::NativeFormat, QSettings::UserScope, "tsy_xwb", "tsy");
            s.setValue("install/install_uuid", lower);
        }
        QCOMPARE(Toolset::installUuid(), QStringLiteral("TSY-0A1B2C3D-0000-4000-8000-00000000ABCD"));
    }

    void systemName()
    {
        QCOMPARE(Toolset::osName(), QSysInfo::prettyProductName());
        QVERIFY(!Toolset::osName().isEmpty());
    }

    // When ntMajor is non-zero it decides the name even if the other fields disagree, so the first
    // row gives 10. With no extended version info the result is empty. Platform 1 picks 95, 98 or
    // Me by minor 0, 10 or 90. Product type 1 picks workstation names, and other types pick server
    // names. Architecture 9 on 5.2 gives XP x64. serverR2 separates the 2003 names.
    void windowsNames_data()
    {
        QTest::addColumn<QList<int>>("v");  // ntMajor ntMinor haveEx major minor platform product arch r2
        QTest::addColumn<QString>("name");
        QTest::newRow("10 and 11") << QList<int>{10, 0, 1, 6, 2, 2, 1, 9, 0} << "Microsoft Windows 10";
        QTest::newRow("8.1") << QList<int>{6, 3, 1, 6, 2, 2, 1, 9, 0} << "Microsoft Windows 8.1";
        QTest::newRow("no version info") << QList<int>{0, 0, 0, 6, 1, 2, 1, 9, 0} << "";
        QTest::newRow("nt4") << QList<int>{0, 0, 1, 4, 0, 2, 1, 0, 0} << "Microsoft Windows NT 4.0";
        QTest::newRow("95") << QList<int>{0, 0, 1, 4, 0, 1, 1, 0, 0} << "Microsoft Windows 95";
        QTest::newRow("98") << QList<int>{0, 0, 1, 4, 10, 1, 1, 0, 0} << "Microsoft Windows 98";
        QTest::newRow("me") << QList<int>{0, 0, 1, 4, 90, 1, 1, 0, 0} << "Microsoft Windows Me";
        QTest::newRow("2000") << QList<int>{0, 0, 1, 5, 0, 2, 1, 0, 0} << "Microsoft Windows 2000";
        QTest::newRow("xp") << QList<int>{0, 0, 1, 5, 1, 2, 1, 0, 0} << "Microsoft Windows XP";
        QTest::newRow("xp x64") << QList<int>{0, 0, 1, 5, 2, 2, 1, 9, 0} << "Microsoft Windows XP Professional x64 Edition";
        QTest::newRow("2003 r2") << QList<int>{0, 0, 1, 5, 2, 2, 3, 9, 1} << "Microsoft Windows Server 2003 R2";
        QTest::newRow("2003") << QList<int>{0, 0, 1, 5, 2, 2, 1, 0, 0} << "Microsoft Windows Server 2003";
        QTest::newRow("vista") << QList<int>{0, 0, 1, 6, 0, 2, 1, 9, 0} << "Microsoft Windows Vista";
        QTest::newRow("2008") << QList<int>{0, 0, 1, 6, 0, 2, 3, 9, 0} << "Microsoft Windows Server 2008";
        QTest::newRow("7") << QList<int>{0, 0, 1, 6, 1, 2, 1, 9, 0} << "Microsoft Windows 7";
        QTest::newRow("2008 r2") << QList<int>{0, 0, 1, 6, 1, 2, 2, 9, 0} << "Microsoft Windows Server 2008 R2";
        QTest::newRow("8") << QList<int>{0, 0, 1, 6, 2, 2, 1, 9, 0} << "Microsoft Windows 8";
        QTest::newRow("2012") << QList<int>{0, 0, 1, 6, 2, 2, 3, 9, 0} << "Microsoft Windows Server 2012";
        QTest::newRow("unknown") << QList<int>{0, 0, 1, 3, 51, 2, 1, 0, 0} << "";
    }
    // The nine values are copied in the order the column's comment lists them.
    void windowsNames()
    {
        QFETCH(QList<int>, v);
        QFETCH(QString, name);
        Toolset::WindowsVersion w;
        w.ntMajor = v[0];
        w.ntMinor = v[1];
        w.haveVersionEx = v[2] != 0;
        w.major = v[3];
        w.minor = v[4];
        w.platformId = v[5];
        w.productType = v[6];
        w.processorArchitecture = v[7];
        w.serverR2 = v[8];
        QCOMPARE(Toolset::windowsName(w), name);
    }
};

// Expands to a main that prepares the scratch directories before the QGuiApplication exists, so Qt
// reads the test's own config location.
TSY_NET_TEST_MAIN(TestNet)
#include "tst_net.moc"
