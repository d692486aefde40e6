// Tests of the reference server, run against the real program with its own content, data and media.
#include "ServerProcess.h"

#include "BuildConfig.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <httplib.h>

#include <map>
#include <memory>
#include <string>

using Fields = std::map<std::string, std::string>;

namespace {

// Creates any missing parent folders first, so callers can name deep paths directly. The file is
// opened write-only, which truncates it. If opening fails, QVERIFY2 records the failure with the
// path and returns from this helper only, so the calling function keeps running.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// Arrays are written as JSON arrays. Any other value goes through toObject, so a non-object,
// non-array value is written as an empty object.
void writeJson(const QString& path, const QJsonValue& v)
{
    writeFile(path, v.isArray() ? QJsonDocument(v.toArray()).toJson() : QJsonDocument(v.toObject()).toJson());
}

// Builds the request signature: the key, then each name and value joined with no separator, in
// sorted name order, hashed with MD5 and written as 32 upper-case hex digits. For example,
// {platform:1, type:1} hashes key + "platform1type1". A "sign" entry already in the map would be
// hashed as well, so post() computes the signature before adding that field.
QString sign(const Fields& fields, const QByteArray& key = TSY_SIGN_KEY)
{
    QByteArray text = key;
    for (const auto& [k, v] : fields) // std::map keeps the names sorted
        text += QByteArray::fromStdString(k + v);
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toUpper());
}

// These credentials match the only teacher account that initTestCase writes into seed.json, so
// login() with its defaults signs in as the owner of the seeded class.
const char* kTeacher = "13800138000";
const char* kPassword = "demo123456";

} // namespace

// The content folder is written once for the whole run and shared by every test. Each test
// function gets a fresh data folder, a fresh media folder and a new server process from init(),
// and starts the server itself so it can pass its own command-line options.
class tst_Server : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Each *_data slot adds rows that QtTest feeds, one run per row, to the slot of the same name
    // without the suffix; QFETCH reads the columns there.
    void signature_data();
    void signature();
    void smsRegistration();
    void tokenRules_data();
    void tokenRules();
    void tokenExpiry();
    void classesStayWithTheirTeacher();
    void persistenceAcrossRestart();
    void contentLookup_data();
    void contentLookup();
    void characterSearchAndHistory();
    void mediaRanges_data();
    void mediaRanges();
    void mediaDigestAndHead();
    void mediaRefusals_data();
    void mediaRefusals();
    void videoFrame();
    void failureSwitch();
    void updateSwitch();

private:
    // Starts the server on this test's data folder, the shared content folder and this test's
    // media folder. "--quiet" always comes first, then any extra options. If the start fails, the
    // server's captured output is printed to help diagnose it.
    bool startServer(const QStringList& extra = {});
    // Sends the fields as a multipart POST to "/op". If no reply arrives or the HTTP status is not
    // 200, it returns an empty object, so the caller reads a JSON code of 0.
    const QJsonObject post(const std::string& op, Fields fields, bool signedRequest = false);
    // Reads the pending verification code for a number through the server's admin endpoint.
    // Returns an empty string when the request fails or the reply holds no code.
    std::string smsCode(const std::string& mobile);
    // Sends a signed login and returns the login_token from the reply. Returns an empty string on
    // any refusal.
    QString login(const char* user = kTeacher, const char* password = kPassword);
    // Builds a new client for each call, bound to the port of the current server, so it is only
    // usable after startServer() has succeeded.
    httplib::Client client() const { return httplib::Client("127.0.0.1", m_server->port()); }

    QTemporaryDir m_content;
    // Replaced in init(), so stored accounts, classes and history never carry over from one test
    // to the next. Within one test the folder survives stop() and a restart, which the persistence
    // tests rely on.
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QTemporaryDir> m_media;
    std::unique_ptr<ServerProcess> m_server;
    // Filled once in initTestCase. Every test compares served bytes and digests against it.
    QByteArray m_video; // bytes of the test media file
};

// Writes the content tables the server reads. Simple lists keep their rows under "default". Lookup
// tables name their request fields in "key" and map the values, joined by "|" in that order, to
// rows under "cases". In those keys "*" matches any value. The contentLookup and network-list
// tests show how the ${HOST} and ${VIDEO} markers are filled in with the server's own address.
void tst_Server::initTestCase()
{
    QVERIFY(m_content.isValid());
    const QString c = m_content.path();
    writeJson(c + "/api/pc/v1/school/network/list.json",
              QJsonObject{{"default", QJsonArray{QJsonObject{{"name", "一"}, {"url", "${HOST}/vs1"}},
                                                 QJsonObject{{"name", "二"}, {"url", "${HOST}/vs2"}}}}});
    writeJson(c + "/api/pc/v1/material/list.json",
              QJsonObject{{"default", QJsonArray{QJsonObject{{"vid", "1"}, {"vname", "统编版"}}}}});
    writeJson(c + "/api/pc/v1/class/grade/list.json",
              QJsonObject{{"default", QJsonArray{QJsonObject{{"id", "1"}, {"grade_name", "一年级"}},
                                                 QJsonObject{{"id", "2"}, {"grade_name", "二年级"}}}}});
    writeJson(c + "/api/pc/v1/class/class/list.json",
              QJsonObject{{"default", QJsonArray{QJsonObject{{"id", "1"}, {"class_name", "1班"}},
                                                 QJsonObject{{"id", "2"}, {"class_name", "2班"}}}}});
    // With material 1, grade 1 and term 1 the exact case applies. Grade 1 with any other term
    // falls back to "1|1|*". Grade 2, term 2 returns a row holding the ${VIDEO} marker.
    writeJson(c + "/api/pc/v1/material/catalog/list.json",
              QJsonObject{{"key", QJsonArray{"material_id", "grade_id", "term"}},
                          {"cases", QJsonObject{{"1|1|1", QJsonArray{QJsonObject{{"KEWEN", "天地人"}}}},
                                                {"1|1|*", QJsonArray{QJsonObject{{"KEWEN", "任一学期"}}}},
                                                {"1|2|2", QJsonArray{QJsonObject{{"KEWEN", "${VIDEO}/a.mp4"}}}}}}});
    // The character 人 appears under both editions with different IDs (3 and 90). A search within
    // edition 1 must return only ID 3.
    writeJson(c + "/api/pc/v1/material/character/list.json",
              QJsonObject{{"key", QJsonArray{"material_id", "lesson_code"}},
                          {"cases", QJsonObject{{"1|L1", QJsonArray{QJsonObject{{"KW_SZ", "天"}, {"ID", 1}},
                                                                    QJsonObject{{"KW_SZ", "人"}, {"ID", 3}}}},
                                                {"2|L9", QJsonArray{QJsonObject{{"KW_SZ", "人"}, {"ID", 90}}}}}}});
    // The first submission is already graded, with a star and a remark. The second has no grade
    // and two files; persistenceAcrossRestart grades it and then reads both back.
    const QJsonArray submissions{
        QJsonObject{{"uid", "20001"}, {"back_time", "1700100000"}, {"files", QJsonArray{"homework/a.jpg"}},
                    {"star", 4}, {"remark", "很好"}, {"post_time", "1700200000"}},
        QJsonObject{{"uid", "20002"}, {"back_time", "1700100500"},
                    {"files", QJsonArray{"homework/b1.jpg", "homework/b2.jpg"}}}};
    const QJsonObject homework{{"material_id", "1"}, {"title", "天地人"}, {"lesson_code", "L1"},
                               {"start_time", "1700000000"}, {"end_time", "1700600000"},
                               {"submissions", submissions}};
    const QJsonArray members{QJsonObject{{"uid", "20001"}, {"nickname", "李小明"}},
                             QJsonObject{{"uid", "20002"}, {"nickname", "王思雨"}}};
    // The one seeded class, owned by the seeded teacher with two members and one homework. The
    // tests address it as bid "1" and its homework as work_id "1".
    const QJsonObject klass{{"teacher", kTeacher}, {"grade_id", "1"}, {"class_id", "2"}, {"banji_code", "ABC234"},
                            {"members", members}, {"homework", QJsonArray{homework}}};
    writeJson(c + "/seed.json",
              QJsonObject{{"school", QJsonObject{{"school_code", "S1"}, {"school_name", "测试小学"}}},
                          {"teachers", QJsonArray{QJsonObject{{"username", kTeacher}, {"password", kPassword},
                                                              {"nickname", "王老师"}}}},
                          {"classes", QJsonArray{klass}}});

    // Produces 4000 bytes where neighbouring bytes differ by 37 or 38 (mod 256). A range served
    // one byte off therefore never matches the expected slice. Example: i = 7 gives (259 + 1) &
    // 0xff = 4.
    for (int i = 0; i < 4000; ++i)
        m_video.append(char((i * 37 + i / 7) & 0xff));
}

// Lays out a new media tree for each test. It holds the full sample video, a file with a non-ASCII
// name holding the first 100 bytes, a short .jpg and a file inside a dot-folder that must never be
// served. The server object is only constructed here; each test starts it.
void tst_Server::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    m_media = std::make_unique<QTemporaryDir>();
    writeFile(m_media->path() + "/klxz_data/zi/gangbi/g_1.mp4", m_video);
    writeFile(m_media->path() + QStringLiteral("/word_library/bishun/d_人.mp4"), m_video.left(100));
    // The explicit length 9 covers the four leading bytes plus " jpeg". The tests look only at the
    // Content-Type derived for this file, not at its contents.
    writeFile(m_media->path() + "/homework/a.jpg", QByteArray("\xff\xd8\xff\xe0 jpeg", 9));
    writeFile(m_media->path() + "/.hidden/secret.txt", "secret");
    m_server = std::make_unique<ServerProcess>();
}

// Runs after every test function, even a failed one, so no server process outlives its test. The
// reset lets the next init() build a new one.
void tst_Server::cleanup()
{
    if (m_server)
        m_server->stop();
    m_server.reset();
}

bool tst_Server::startServer(const QStringList& extra)
{
    const bool ok = m_server->start(m_data->path(), m_content.path(), m_media->path(), QStringList{"--quiet"} + extra);
    if (!ok)
        qWarning().noquote() << m_server->output();
    return ok;
}

const QJsonObject tst_Server::post(const std::string& op, Fields fields, bool signedRequest)
{
    // The signature is computed before "sign" is inserted, so it never covers itself.
    if (signedRequest)
        fields["sign"] = sign(fields).toStdString();
    httplib::MultipartFormDataItems items;
    // Each field becomes a plain form part with no file name and no content type.
    for (const auto& [k, v] : fields)
        items.push_back({k, v, "", ""});
    auto cli = client();
    auto res = cli.Post(("/" + op).c_str(), items);
    if (!res || res->status != 200)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
}

std::string tst_Server::smsCode(const std::string& mobile)
{
    auto cli = client();
    auto res = cli.Get(("/admin/sms?mobile=" + mobile).c_str());
    if (!res || res->status != 200)
        return {};
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
    // A missing "data" or "code" yields an empty string, which the callers catch through a size or
    // a later refusal.
    return o["data"]["code"].toString().toStdString();
}

QString tst_Server::login(const char* user, const char* password)
{
    // Uses the same device fields as the signature test, always signed.
    const QJsonObject r = post("api/v1/user/login",
                               {{"username", user}, {"password", password}, {"platform", "1"}, {"type", "1"},
                                {"app_version", " "}, {"pc_uuid", "TSY-TEST"}, {"device_id", "TSY-TEST"}},
                               true);
    return r.value("data").toObject().value("login_token").toString();
}

void tst_Server::signature_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("signKind");
    QTest::addColumn<int>("code");
    // The expected codes show the rules: a digest in lower-case hex is accepted, any wrong or
    // missing digest gives 4002, and a correct digest over a wrong password gives 4005. An empty
    // password gives 4001 even with a valid digest.
    QTest::newRow("right key") << kPassword << "right" << 200;
    QTest::newRow("lower-case digits") << kPassword << "lower" << 200;
    QTest::newRow("other key") << kPassword << "otherkey" << 4002;
    QTest::newRow("no sign part") << kPassword << "none" << 4002;
    QTest::newRow("field changed after signing") << kPassword << "tampered" << 4002;
    QTest::newRow("signed but wrong password") << "wrong12" << "right" << 4005;
    QTest::newRow("signed but empty password") << "" << "right" << 4001;
}

void tst_Server::signature()
{
    QFETCH(QString, password);
    QFETCH(QString, signKind);
    QFETCH(int, code);
    QVERIFY(startServer());
    Fields f{{"username", kTeacher}, {"password", password.toStdString()}, {"platform", "1"}, {"type", "1"},
             {"pc_uuid", "TSY-TEST"}};
    // For "none" no branch matches, so the request goes out with no sign field at all.
    if (signKind == "right")
        f["sign"] = sign(f).toStdString();
    else if (signKind == "lower")
        f["sign"] = sign(f).toLower().toStdString();
    else if (signKind == "otherkey")
        f["sign"] = sign(f, "0000000000000000").toStdString();
    else if (signKind == "tampered") {
        // The digest covers platform "1"; changing the field afterwards leaves a signature that no
        // longer matches what is sent.
        f["sign"] = sign(f).toStdString();
        f["platform"] = "2";
    }
    const QJsonObject r = post("api/v1/user/login", f);
    QCOMPARE(r.value("code").toInt(), code);
    // A login token must be present exactly when the code is 200, and absent on every refusal.
    QCOMPARE(r.value("data").toObject().value("login_token").toString().isEmpty(), code != 200);
    // Every reply, refusals included, must carry a non-empty message.
    QVERIFY(!r.value("msg").toString().isEmpty());
}

void tst_Server::smsRegistration()
{
    QVERIFY(startServer());
    const std::string mobile = "13912345678";
    // A five-digit number is refused as malformed (4003) before any code is issued, so it does not
    // start the wait for the real number.
    QCOMPARE(post("api/v1/user/sendsms", {{"mobile", "12345"}}, true).value("code").toInt(), 4003);
    QCOMPARE(post("api/v1/user/sendsms", {{"mobile", mobile}}, true).value("code").toInt(), 200);
    // The same number must wait 60 s before asking again.
    QCOMPARE(post("api/v1/user/sendsms", {{"mobile", mobile}}, true).value("code").toInt(), 4007);

    // The code must be six characters long.
    const std::string code = smsCode(mobile);
    QCOMPARE(int(code.size()), 6);
    // The server is stopped before its output is searched so the captured log is complete. The
    // code must appear there even under --quiet.
    QVERIFY2(m_server->stop(), "server did not stop cleanly");
    QVERIFY(m_server->output().contains(QString::fromStdString(code)));
    QVERIFY(startServer());
    // Codes live in memory only: after a restart the old one is gone.
    Fields reg{{"username", mobile}, {"password", "abc_123"}, {"verify_code", code}, {"platform", "1"}};
    QCOMPARE(post("api/v1/user/register", reg, true).value("code").toInt(), 4006);

    // The send succeeds straight after the restart, so the 60-second wait is also kept in memory
    // only.
    QCOMPARE(post("api/v1/user/sendsms", {{"mobile", mobile}}, true).value("code").toInt(), 200);
    reg["verify_code"] = smsCode(mobile);
    Fields badPassword = reg;
    badPassword["password"] = "abc";
    // A three-character password is refused with 4009. The code is not used up by that refusal,
    // since the next request with the same code succeeds.
    QCOMPARE(post("api/v1/user/register", badPassword, true).value("code").toInt(), 4009);
    const QJsonObject ok = post("api/v1/user/register", reg, true);
    QCOMPARE(ok.value("code").toInt(), 200);
    QCOMPARE(ok["data"]["username"].toString(), QString::fromStdString(mobile));
    QVERIFY(!ok["data"]["login_token"].toString().isEmpty());
    // A code works once, and the number is now taken.
    QCOMPARE(post("api/v1/user/register", reg, true).value("code").toInt(), 4008);
    QVERIFY(!login(mobile.c_str(), "abc_123").isEmpty());
    // This request is signed, but the name has no account, so the reply is 4004 rather than a
    // password error.
    QCOMPARE(post("api/v1/user/login", {{"username", "13900000000"}, {"password", "abc_123"}}, true)
                 .value("code").toInt(), 4004);
}

void tst_Server::tokenRules_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("needsTeacher");
    // Rows marked false must answer 200 whether the token is missing or unknown. Rows marked true
    // must answer 401 to both, and 200 once signed in.
    QTest::newRow("version") << "pc/v1/school/version" << false;
    QTest::newRow("editions") << "pc/v1/material/list" << false;
    QTest::newRow("networks") << "pc/v1/school/network/list" << false;
    QTest::newRow("pen/pencil switch") << "pc/v1/material/check/qianbi" << false;
    QTest::newRow("course switches") << "pc/v2/config/course" << false;
    QTest::newRow("pop-up image") << "pc/v2/school/pop" << false;
    QTest::newRow("class list") << "pc/v1/class/list" << true;
    QTest::newRow("catalogue") << "pc/v1/material/catalog/list" << true;
    QTest::newRow("search history") << "pc/v1/material/character/search/history" << true;
    QTest::newRow("homework list") << "pc/v1/teacher/homework/list" << true;
    QTest::newRow("grade pick list") << "pc/v1/class/grade/list" << true;
}

void tst_Server::tokenRules()
{
    QFETCH(QString, operation);
    QFETCH(bool, needsTeacher);
    QVERIFY(startServer());
    const std::string op = operation.toStdString();
    // Both probes are unsigned, so only the token decides the outcome.
    const int withoutToken = post(op, {{"platform", "1"}}).value("code").toInt();
    const int unknownToken = post(op, {{"token", "0123456789abcdef"}, {"platform", "1"}}).value("code").toInt();
    if (needsTeacher) {
        QCOMPARE(withoutToken, 401);
        QCOMPARE(unknownToken, 401);
        const QString token = login();
        QVERIFY(!token.isEmpty());
        // The extra fields fit every operation in the list. bid "1" is the seeded class, and
        // material 1, grade 1, term 1 hit the exact catalogue case.
        const int signedIn = post(op, {{"token", token.toStdString()}, {"platform", "1"}, {"bid", "1"},
                                       {"material_id", "1"}, {"grade_id", "1"}, {"term", "1"}})
                                 .value("code").toInt();
        QCOMPARE(signedIn, 200);
    } else {
        QCOMPARE(withoutToken, 200);
        QCOMPARE(unknownToken, 200);
    }
}

void tst_Server::tokenExpiry()
{
    // A lifetime of 0 s: every token is expired by the time it is used.
    QVERIFY(startServer({"--token-ttl", "0"}));
    QString token = login();
    QVERIFY(!token.isEmpty());
    // The login itself succeeds and returns a token; only its later use is refused.
    QCOMPARE(post("pc/v1/class/list", {{"token", token.toStdString()}}).value("code").toInt(), 401);
    QVERIFY(m_server->stop());

    // Started again without the option, so the default lifetime applies to the new token.
    QVERIFY(startServer());
    token = login();
    QCOMPARE(post("pc/v1/class/list", {{"token", token.toStdString()}}).value("code").toInt(), 200);
    auto cli = client();
    // The admin call makes every issued token expire at once. The same token that just got 200
    // must now get 401.
    auto res = cli.Post("/admin/expire-tokens", "", "application/x-www-form-urlencoded");
    QVERIFY(res && res->status == 200);
    QCOMPARE(post("pc/v1/class/list", {{"token", token.toStdString()}}).value("code").toInt(), 401);
    // The password change needs a live token as well (signed, then 401).
    QCOMPARE(post("api/v1/user/reset/password",
                  {{"token", token.toStdString()}, {"password", kPassword}, {"newpassword", "new_123"}}, true)
                 .value("code").toInt(), 401);
}

void tst_Server::classesStayWithTheirTeacher()
{
    QVERIFY(startServer());
    const std::string mine = login().toStdString();
    // Registers a second teacher with a fresh number and no classes, to probe what one teacher may
    // see of another's class.
    QCOMPARE(post("api/v1/user/sendsms", {{"mobile", "13700001111"}}, true).value("code").toInt(), 200);
    const std::string code = smsCode("13700001111");
    const std::string other = post("api/v1/user/register",
                                   {{"username", "13700001111"}, {"password", "abc123"}, {"verify_code", code}}, true)
                                  ["data"]["login_token"].toString().toStdString();
    QVERIFY(!other.empty());

    // The class list is empty for the second teacher rather than refused.
    QCOMPARE(post("pc/v1/class/list", {{"token", other}})["data"].toArray().size(), 0);
    // 4011 means the class exists but belongs to someone else. An unknown bid gives 4010 instead,
    // as checked below, so the two cases stay distinct.
    QCOMPARE(post("pc/v1/class/member/list", {{"token", other}, {"bid", "1"}}).value("code").toInt(), 4011);
    QCOMPARE(post("pc/v1/class/delete", {{"token", other}, {"bid", "1"}}).value("code").toInt(), 4011);
    QCOMPARE(post("pc/v1/teacher/homework/list", {{"token", other}, {"bid", "1"}}).value("code").toInt(), 4011);
    // Homework operations refer to the seeded homework by work_id and refuse another teacher with
    // 4013.
    QCOMPARE(post("pc/v1/teacher/homework/check", {{"token", other}, {"work_id", "1"}}).value("code").toInt(), 4013);
    QCOMPARE(post("pc/v1/teacher/homework/remark",
                  {{"token", other}, {"work_id", "1"}, {"sid", "20002"}, {"remark", "x"}, {"star", "5"}})
                 .value("code").toInt(), 4013);
    QCOMPARE(post("pc/v1/class/member/list", {{"token", mine}, {"bid", "77"}}).value("code").toInt(), 4010);
    QCOMPARE(post("pc/v1/class/member/list", {{"token", mine}}).value("code").toInt(), 4001);

    // With page_size 1 the first page holds one member, while total still reports both seeded
    // members.
    const QJsonObject members = post("pc/v1/class/member/list", {{"token", mine}, {"bid", "1"}, {"page", "1"}, {"page_size", "1"}});
    QCOMPARE(members["data"]["total"].toInt(), 2);
    QCOMPARE(members["data"]["list"].toArray().size(), 1);
    // The owner still sees the class untouched.
    QCOMPARE(post("pc/v1/class/list", {{"token", mine}})["data"].toArray().size(), 1);
}

void tst_Server::persistenceAcrossRestart()
{
    QVERIFY(startServer());
    const std::string token = login().toStdString();
    // The class name is built from the grade and class pick lists: grade 2 is "二年级" and class 1 is
    // "1班", giving "二年级1班".
    const QJsonObject created = post("pc/v1/class/create", {{"token", token}, {"uuid", "TSY-T"}, {"platform", "1"},
                                                            {"grade_id", "2"}, {"class_id", "1"}, {"type", "1"},
                                                            {"nickname", "王老师"}});
    QCOMPARE(created.value("code").toInt(), 200);
    const QString bid = created["data"]["bid"].toString();
    const QString joinCode = created["data"]["banji_code"].toString();
    QCOMPARE(created["data"]["banji_name"].toString(), QStringLiteral("二年级1班"));
    QCOMPARE(joinCode.size(), 6);
    // The same grade and class again for the same teacher is refused with 4018, even with fewer
    // fields.
    QCOMPARE(post("pc/v1/class/create", {{"token", token}, {"grade_id", "2"}, {"class_id", "1"}, {"nickname", "王老师"}})
                 .value("code").toInt(), 4018);
    // Start and end times are sent empty. After the restart end_time must be later than
    // start_time, so the server fills in both.
    const QJsonObject work = post("pc/v1/teacher/homework/assign",
                                  {{"token", token}, {"material_id", "1"}, {"bid", bid.toStdString()}, {"type", "2"},
                                   {"title", "小小的船"}, {"remark", "读三遍"}, {"lesson_code", "L2"},
                                   {"start_time", ""}, {"end_time", ""}});
    QCOMPARE(work.value("code").toInt(), 200);
    // The star must stay in range: 6 is refused with 4015 and 3 is accepted. work_id "1" is the
    // seeded homework, not the one just assigned.
    QCOMPARE(post("pc/v1/teacher/homework/remark",
                  {{"token", token}, {"work_id", "1"}, {"sid", "20002"}, {"remark", "认真"}, {"star", "6"}})
                 .value("code").toInt(), 4015);
    QCOMPARE(post("pc/v1/teacher/homework/remark",
                  {{"token", token}, {"work_id", "1"}, {"sid", "20002"}, {"remark", "认真"}, {"star", "3"}})
                 .value("code").toInt(), 200);
    // This search records one history entry, which is read back after the restart.
    QCOMPARE(post("pc/v1/material/character/search", {{"token", token}, {"character", "人"}, {"material_id", "1"}})
                 .value("code").toInt(), 200);
    QVERIFY2(m_server->stop(), "server did not stop cleanly");

    QVERIFY(startServer());
    // The token of before the restart is still good.
    const QJsonArray classes = post("pc/v1/class/list", {{"token", token}})["data"].toArray();
    // The seeded class lists first and the new one second. count 2 on the seeded class is its two
    // members.
    QCOMPARE(classes.size(), 2);
    QCOMPARE(classes[1]["bid"].toString(), bid);
    QCOMPARE(classes[1]["banji_code"].toString(), joinCode);
    QCOMPARE(classes[1]["school_name"].toString(), QStringLiteral("测试小学"));
    QCOMPARE(classes[0]["count"].toInt(), 2);
    const QJsonObject list = post("pc/v1/teacher/homework/list", {{"token", token}, {"bid", bid.toStdString()}});
    QCOMPARE(list["data"]["total"].toInt(), 1);
    const QJsonObject item = list["data"]["list"][0].toObject();
    QCOMPARE(item["kwbt"].toString(), QStringLiteral("小小的船"));
    QCOMPARE(item["type"].toString(), QStringLiteral("2"));
    QVERIFY(item["end_time"].toString().toLongLong() > item["start_time"].toString().toLongLong());

    const QJsonObject check = post("pc/v1/teacher/homework/check", {{"token", token}, {"work_id", "1"}});
    QCOMPARE(check["data"]["total"].toInt(), 2);
    // Submission file paths are relative, and domain gives the address to put before them, with
    // the scheme included.
    QCOMPARE(check["data"]["domain"].toString(), QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()));
    const QJsonArray subs = check["data"]["list"].toArray();
    // Stars come back as strings. The second submission had no post_time in the seed, so the
    // non-empty value shows the grading filled it in.
    QCOMPARE(subs[0]["star_rating"].toString(), QStringLiteral("4"));
    QCOMPARE(subs[0]["files"][0]["path"].toString(), QStringLiteral("homework/a.jpg"));
    QCOMPARE(subs[1]["uid"].toString(), QStringLiteral("20002"));
    QCOMPARE(subs[1]["star_rating"].toString(), QStringLiteral("3"));
    QCOMPARE(subs[1]["work_remark"].toString(), QStringLiteral("认真"));
    QVERIFY(!subs[1]["post_time"].toString().isEmpty());
    QCOMPARE(subs[1]["files"].toArray().size(), 2);
    const QJsonArray history = post("pc/v1/material/character/search/history",
                                    {{"token", token}, {"material_id", "1"}})["data"].toArray();
    QCOMPARE(history.size(), 1);

    // Deleting the class takes its homework along.
    QCOMPARE(post("pc/v1/class/delete", {{"token", token}, {"bid", bid.toStdString()}}).value("code").toInt(), 200);
    QCOMPARE(post("pc/v1/teacher/homework/list", {{"token", token}, {"bid", bid.toStdString()}}).value("code").toInt(),
             4010);
}

void tst_Server::contentLookup_data()
{
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("title");
    QTest::newRow("exact case") << "1" << "1" << 200 << "天地人";
    QTest::newRow("wildcard case") << "1" << "2" << 200 << "任一学期";
    // %1 stands for the server's port, filled in by the test before comparing.
    QTest::newRow("placeholders replaced") << "2" << "2" << 200 << "http://127.0.0.1:%1/vs1/a.mp4";
    // Grade 6 matches no case and the table has no "default", so the reply is 4016.
    QTest::newRow("no case, no default") << "6" << "1" << 4016 << "";
}

void tst_Server::contentLookup()
{
    QFETCH(QString, grade);
    QFETCH(QString, term);
    QFETCH(int, code);
    QFETCH(QString, title);
    QVERIFY(startServer());
    const std::string token = login().toStdString();
    const QJsonObject r = post("pc/v1/material/catalog/list", {{"token", token}, {"platform", "1"}, {"material_id", "1"},
                                                               {"grade_id", grade.toStdString()}, {"term", term.toStdString()}});
    QCOMPARE(r.value("code").toInt(), code);
    if (code == 200)
        QCOMPARE(r["data"][0]["KEWEN"].toString(), title.contains("%1") ? title.arg(m_server->port()) : title);
    // An unknown operation answers HTTP 200 with JSON code 404, since post() returns code 0 for
    // any other HTTP status.
    QCOMPARE(post("pc/v1/no/such/thing", {{"token", token}}).value("code").toInt(), 404);
    const QJsonArray servers = post("pc/v1/school/network/list", {})["data"].toArray();
    QCOMPARE(servers.size(), 2);
    QCOMPARE(servers[1]["url"].toString(), QStringLiteral("127.0.0.1:%1/vs2").arg(m_server->port()));
}

void tst_Server::characterSearchAndHistory()
{
    QVERIFY(startServer());
    const std::string token = login().toStdString();
    auto search = [&](const char* ch, const char* vid) {
        return post("pc/v1/material/character/search", {{"token", token}, {"character", ch}, {"material_id", vid}});
    };
    const QJsonObject found = search("人", "1");
    QCOMPARE(found.value("code").toInt(), 200);
    QCOMPARE(found["data"].toArray().size(), 1);
    QCOMPARE(found["data"][0]["ID"].toInt(), 3); // edition 2 has its own record
    // 龙 has no row in any case, so it is refused with 4019.
    QCOMPARE(search("龙", "1").value("code").toInt(), 4019);
    QCOMPARE(search("天", "1").value("code").toInt(), 200);
    QCOMPARE(search("人", "1").value("code").toInt(), 200);
    QCOMPARE(search("人", "2").value("code").toInt(), 200);
    // The searches ran as 人, 天, 人 in edition 1, then 人 in edition 2. Edition 1's history is
    // therefore 人 then 天. The repeated 人 is kept once, and neither the refused 龙 nor the edition-2
    // search appears.
    const QJsonArray history =
        post("pc/v1/material/character/search/history", {{"token", token}, {"material_id", "1"}})["data"].toArray();
    // Newest first, one entry per character, only found characters of this edition.
    QCOMPARE(history.size(), 2);
    QCOMPARE(history[0]["kwsz"].toString(), QStringLiteral("人"));
    QCOMPARE(history[1]["kwsz"].toString(), QStringLiteral("天"));
    QCOMPARE(history[0]["vid"].toString(), QStringLiteral("1"));
}

void tst_Server::mediaRanges_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("length");
    QTest::newRow("first bytes") << "bytes=0-3" << 0 << 4;
    QTest::newRow("middle") << "bytes=1000-1999" << 1000 << 1000;
    // An open end runs to the last byte: 3990 through 3999 of the 4000-byte file is 10 bytes.
    QTest::newRow("open end") << "bytes=3990-" << 3990 << 10;
    // A suffix range counts from the end: the last 16 bytes start at 4000 − 16 = 3984.
    QTest::newRow("suffix") << "bytes=-16" << 3984 << 16;
}

void tst_Server::mediaRanges()
{
    QFETCH(QString, range);
    QFETCH(int, from);
    QFETCH(int, length);
    QVERIFY(startServer());
    auto cli = client();
    // The /vs2 prefix serves the same media folder as /vs1 and as no prefix; mediaDigestAndHead
    // checks all three.
    auto res = cli.Get("/vs2/klxz_data/zi/gangbi/g_1.mp4", {{"Range", range.toStdString()}});
    QVERIFY(res);
    QCOMPARE(res->status, 206);
    QCOMPARE(QByteArray::fromStdString(res->body), m_video.mid(from, length));
    // Content-Range gives the first and last byte and the full size. The first row expects "bytes
    // 0-3/4000".
    QCOMPARE(res->get_header_value("Content-Range"),
             QStringLiteral("bytes %1-%2/%3").arg(from).arg(from + length - 1).arg(m_video.size()).toStdString());
    QCOMPARE(res->get_header_value("Content-Type"), std::string("video/mp4"));
}

void tst_Server::mediaDigestAndHead()
{
    QVERIFY(startServer());
    // Content-Md5 carries the Base64 of the MD5 of the whole file, not hex as in the request
    // signature.
    const std::string md5 = QCryptographicHash::hash(m_video, QCryptographicHash::Md5).toBase64().toStdString();
    auto cli = client();
    // The same file under each of the three path forms must give identical headers and bytes.
    for (const char* path : {"/vs1/klxz_data/zi/gangbi/g_1.mp4", "/vs2/klxz_data/zi/gangbi/g_1.mp4",
                             "/klxz_data/zi/gangbi/g_1.mp4"}) {
        auto head = cli.Head(path);
        QVERIFY2(head && head->status == 200, path);
        QCOMPARE(head->get_header_value("Content-Md5"), md5);
        QCOMPARE(head->get_header_value("Content-Length"), std::to_string(m_video.size()));
        // HEAD must report the full Content-Length while sending no body.
        QVERIFY(head->body.empty());
        auto get = cli.Get(path);
        QVERIFY(get && get->status == 200);
        QCOMPARE(get->get_header_value("Content-Md5"), md5);
        QCOMPARE(QByteArray::fromStdString(get->body), m_video);
    }
    // A non-ASCII file name, percent-encoded as the client sends it.
    auto chinese = cli.Get("/word_library/bishun/d_%E4%BA%BA.mp4");
    QVERIFY(chinese && chinese->status == 200);
    // This file was written with only the first 100 bytes of the sample video.
    QCOMPARE(chinese->body.size(), size_t(100));
    auto jpeg = cli.Head("/vs1/homework/a.jpg");
    QVERIFY(jpeg && jpeg->status == 200);
    // The image type comes from the .jpg extension.
    QCOMPARE(jpeg->get_header_value("Content-Type"), std::string("image/jpeg"));
}

void tst_Server::mediaRefusals_data()
{
    QTest::addColumn<QString>("path");
    // Every path here must end in a 404: a missing file, a folder, percent-encoded ".." segments,
    // a dot-folder, and ".." after the uploads prefix aimed at the database file name.
    QTest::newRow("missing file") << "/vs1/klxz_data/none.mp4";
    QTest::newRow("a folder") << "/vs1/klxz_data/zi";
    QTest::newRow("climbing out") << "/vs1/%2e%2e/%2e%2e/etc/passwd";
    QTest::newRow("hidden file") << "/.hidden/secret.txt";
    QTest::newRow("database by the uploads alias") << "/uploads/../tsy-server.db";
}

void tst_Server::mediaRefusals()
{
    QFETCH(QString, path);
    QVERIFY(startServer());
    auto cli = client();
    auto res = cli.Get(path.toStdString().c_str());
    QVERIFY(res);
    QCOMPARE(res->status, 404);
}

void tst_Server::videoFrame()
{
    // The clip is generated at run time, so the test is skipped where ffmpeg is unavailable.
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        QSKIP("ffmpeg is not installed");
    const QString video = m_media->path() + "/klxz_data/tiny.mp4";
    // Writes a one-second, 64×48 test-pattern clip at 5 frames per second into the media folder.
    // The server is started after the file exists.
    QCOMPARE(QProcess::execute("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5", "-t",
                                          "1", "-pix_fmt", "yuv420p", video}),
             0);
    QVERIFY(startServer());
    auto cli = client();
    // Second 5 of a 1-second video: the frame comes from its end.
    auto res = cli.Get("/vs1/klxz_data/tiny.mp4?vframe/jpg/offset/5");
    QVERIFY(res);
    QCOMPARE(res->status, 200);
    QCOMPARE(res->get_header_value("Content-Type"), std::string("image/jpeg"));
    QVERIFY(res->body.size() > 100);
    // The body must be a real image: over 100 bytes and opening with the two bytes every JPEG file
    // starts with.
    QCOMPARE(QByteArray::fromStdString(res->body.substr(0, 2)), QByteArray("\xff\xd8"));
    // The digest header is also sent for generated frames and is computed over the image actually
    // returned.
    QCOMPARE(res->get_header_value("Content-Md5"),
             QCryptographicHash::hash(QByteArray::fromStdString(res->body), QCryptographicHash::Md5).toBase64().toStdString());
    // A frame request for a file that does not exist gets a 404, just like a plain GET.
    auto missing = cli.Get("/vs1/klxz_data/none.mp4?vframe/jpg/offset/5");
    QVERIFY(missing && missing->status == 404);
}

void tst_Server::failureSwitch()
{
    // The --fail option takes operation, JSON code and message separated by colons and is active
    // from the first request.
    QVERIFY(startServer({"--fail", "pc/v2/school/pop:5001:弹图维护"}));
    QJsonObject pop = post("pc/v2/school/pop", {{"platform", "1"}});
    QCOMPARE(pop.value("code").toInt(), 5001);
    QCOMPARE(pop.value("msg").toString(), QStringLiteral("弹图维护"));

    auto cli = client();
    // times=1 limits the failure to a single request; the next call is served normally. The path
    // here has a leading slash, and the next setting omits it, so both forms are accepted.
    auto set = cli.Post("/admin/fail", "path=/pc/v1/material/list&code=503&msg=维护中&times=1",
                        "application/x-www-form-urlencoded");
    QVERIFY(set && set->status == 200);
    const QJsonObject failed = post("pc/v1/material/list", {});
    QCOMPARE(failed.value("code").toInt(), 503);
    QCOMPARE(failed.value("msg").toString(), QStringLiteral("维护中"));
    QCOMPARE(post("pc/v1/material/list", {}).value("code").toInt(), 200); // only once

    // http_status makes the server answer with that HTTP status and an empty body instead of a
    // JSON code. post() would hide this as an empty object, so the raw reply is checked.
    set = cli.Post("/admin/fail", "path=pc/v1/material/list&http_status=500", "application/x-www-form-urlencoded");
    httplib::MultipartFormDataItems none;
    auto raw = cli.Post("/pc/v1/material/list", none);
    QVERIFY(raw);
    QCOMPARE(raw->status, 500);
    QVERIFY(raw->body.empty());

    // The clearing also removes the failure set by --fail at start-up, as the pop-up check right
    // after shows.
    set = cli.Post("/admin/fail", "", "application/x-www-form-urlencoded"); // no path clears every failure
    QCOMPARE(post("pc/v1/material/list", {}).value("code").toInt(), 200);
    QCOMPARE(post("pc/v2/school/pop", {}).value("code").toInt(), 200);

    // The reply echoes the stored delay. The test only confirms that delayed requests still
    // succeed; it does not time them.
    set = cli.Post("/admin/delay", "ms=250&path=pc/v1/material/list", "application/x-www-form-urlencoded");
    QVERIFY(set && set->status == 200);
    const QJsonObject state = QJsonDocument::fromJson(QByteArray::fromStdString(set->body)).object();
    QCOMPARE(state["data"]["delay_ms"].toInt(), 250);
    QCOMPARE(post("pc/v1/material/list", {}).value("code").toInt(), 200);
}

void tst_Server::updateSwitch()
{
    QVERIFY(startServer());
    // Before any update is set, the version reply echoes the version_code the client sent.
    QCOMPARE(post("pc/v1/school/version", {{"version_code", "126"}})["data"]["version_code"].toInt(), 126);
    auto cli = client();
    auto set = cli.Post("/admin/update", "version_code=131&version=1.3.1&is_force=1&content=新版本",
                        "application/x-www-form-urlencoded");
    QVERIFY(set && set->status == 200);
    const QJsonObject v = post("pc/v1/school/version", {{"version_code", "126"}})["data"].toObject();
    QCOMPARE(v["version_code"].toInt(), 131);
    QCOMPARE(v["version"].toString(), QStringLiteral("1.3.1"));
    QCOMPARE(v["is_force"].toInt(), 1);
    QCOMPARE(v["content"].toString(), QStringLiteral("新版本"));
    const QString prefix = QStringLiteral("http://127.0.0.1:%1/").arg(m_server->port());
    QVERIFY2(v["url"].toString().startsWith(prefix), qPrintable(v["url"].toString()));
    auto pkg = cli.Get(v["url"].toString().mid(prefix.size() - 1).toStdString().c_str());
    QVERIFY(pkg && pkg->status == 200);
    // The package must open with the ZIP local file header bytes "PK\x03\x04" and be served as
    // application/zip.
    QCOMPARE(QByteArray::fromStdString(pkg->body.substr(0, 4)), QByteArray("PK\x03\x04"));
    QCOMPARE(pkg->get_header_value("Content-Type"), std::string("application/zip"));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_Server)
#include "tst_server.moc"
