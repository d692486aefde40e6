/*
 * Drives each web API client call against a loopback HTTP server and checks the captured wire
 * request: path, POST method, fixed headers, multipart parts in name order and the MD5 signature.
 * Each table row wraps one call in an OpFn built by op(), which makes a throwaway API object per
 * call. sendOne() runs it, waits for the single callback and returns the one request the server
 * logged. init() resets the token and clears the server log before every test, so request counts
 * start from zero. Further tests check that refused calls send nothing, that an empty token still
 * goes out, that signatures follow the record, and how version numbers become text.
 */
#include "LoopbackHttpServer.h"
#include "NetTestSupport.h"

#include "BuildConfig.h"
#include "net/Toolset.h"
#include "webapi/WebApiClass.h"
#include "webapi/WebApiGuoxuejingdian.h"
#include "webapi/WebApiHanzijiazu.h"
#include "webapi/WebApiMaterials.h"
#include "webapi/WebApiSchool.h"
#include "webapi/WebApiShufaketang.h"
#include "webapi/WebApiTeacher.h"
#include "webapi/WebApiUser.h"
#include "webapi/WebApiYingbiBihua.h"
#include "webapi/WebApiYingbiPianpang.h"
#include "webapi/WebApiZishi.h"

#include <QCryptographicHash>
#include <QtTest>

using OpFn = std::function<MxHttpRequest*(WebApiBase::Callback)>;
// Registers OpFn with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(OpFn)

namespace {
// Makes the endpoint for one call and lets it die with its request.
template <typename Api, typename Call>
OpFn op(Call call)
{
    // Each invocation creates a fresh API object, so no state carries from one row or call to the
    // next.
    return [call](WebApiBase::Callback cb) -> MxHttpRequest* {
        auto* api = new Api();
        MxHttpRequest* r = call(api, std::move(cb));
        // Parenting to the request ties the API object's lifetime to it; a null request means the
        // call refused, nothing else would own the object, so it is deleted at once.
        if (r)
            api->setParent(r);
        else
            delete api;
        return r;
    };
}

// Session token installed by init() before every test; signed-in rows expect it as the part
// token=tok-9.
const QString kToken = QStringLiteral("tok-9");
}

class TestWebApiRequests : public QObject
{
    Q_OBJECT

    LoopbackHttpServer m_server;
    // Install UUID and OS name, read once in initTestCase and used to build the expected default
    // parts of the user rows.
    QString m_uuid;
    QString m_os;

    // Sends and waits for the reply; the callback must run exactly once.
    WireRequest sendOne(const OpFn& fn)
    {
        // Counts callback runs so the wait below can demand exactly one.
        int calls = 0;
        // Log size before sending, so exactly one new entry must appear for this call.
        const int before = m_server.requestCount();
        MxHttpRequest* r = fn([&calls](QObject*, QNetworkReply*) { ++calls; });
        // A refused call yields no request; the empty WireRequest returned then makes the caller's
        // path comparison fail.
        if (!r)
            return WireRequest();
        // Processes events for up to ten seconds until the callback has run once; if it never
        // runs, or runs twice before the check, calls never settles at 1 and an empty request
        // comes back.
        if (!QTest::qWaitFor([&calls] { return calls == 1; }, 10000))
            return WireRequest();
        const QList<WireRequest> reqs = m_server.requests();
        // Returns the newest request only when the log grew by exactly one, so a stray extra
        // request also produces an empty result.
        return reqs.size() == before + 1 ? reqs.last() : WireRequest();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(NetTestSupport::global());
        // The server must be listening before the client's base URL is pointed at it; after this
        // every request in the suite goes to the loopback server.
        QVERIFY(m_server.start());
        MxHttpClient::instance()->setBaseUrl(m_server.baseUrl());
        // Expected rows use these as the fallbacks for device_id, pc_uuid, device_system and
        // device_version.
        m_uuid = Toolset::installUuid();
        m_os = Toolset::osName();
        // Checks the install UUID has its TSY- prefix before rows embed it in expected parts.
        QVERIFY(m_uuid.startsWith("TSY-"));
    }

    void init()
    {
        // QtTest runs init() before every test function and every data row, so each starts signed
        // in with kToken and with an empty request log that refusalsSendNothing counts from.
        NetTestSupport::setToken(kToken);
        m_server.clearRequests();
    }

    void everyOperation_data()
    {
        QTest::addColumn<OpFn>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("parts");  // wire order; "sign=*" is checked by recomputation

        // T is the token part every signed-in row expects; U and OS are this machine's defaults.
        const QString U = m_uuid, OS = m_os, T = "token=" + kToken;
        // bare leaves every optional field unset to exercise the defaults, full sets all of them,
        // and withCode adds only the verification code.
        UserParam bare;
        bare.username = "13800000000";
        bare.password = "pw";
        UserParam full = bare;
        full.app_version = "1.2.6";
        full.device_id = "DEV";
        full.device_system = "Debian";
        full.device_version = "12";
        full.device_name = "pc";
        full.platform = "2";
        full.type = "3";
        full.verify_code = "4321";
        UserParam withCode = bare;
        withCode.verify_code = "4321";

        // Unset app_version and device_name go out as a single space, device_id and pc_uuid fall
        // back to the install UUID, device_system and device_version both fall back to the OS
        // name, and platform and type default to 1.
        QTest::newRow("login defaults")
            << op<WebApiUser>([bare](WebApiUser* a, auto cb) { return a->login(&bare, cb); }) << "/api/v1/user/login"
            << QStringList{"app_version= ", "device_id=" + U, "device_name= ", "device_system=" + OS,
                           "device_version=" + OS, "password=pw", "pc_uuid=" + U, "platform=1", "sign=*",
                           "type=1", "username=13800000000"};
        // Every given field replaces its default, yet pc_uuid still comes from the install UUID
        // rather than from the record.
        QTest::newRow("login given fields")
            << op<WebApiUser>([full](WebApiUser* a, auto cb) { return a->login(&full, cb); }) << "/api/v1/user/login"
            << QStringList{"app_version=1.2.6", "device_id=DEV", "device_name=pc", "device_system=Debian",
                           "device_version=12", "password=pw", "pc_uuid=" + U, "platform=2", "sign=*", "type=3",
                           "username=13800000000"};
        // Register sends the same device fields as login without pc_uuid and type, plus
        // verify_code; reset password below expects the identical list on its own path.
        QTest::newRow("register")
            << op<WebApiUser>([withCode](WebApiUser* a, auto cb) { return a->reg(&withCode, cb); })
            << "/api/v1/user/register"
            << QStringList{"app_version= ", "device_id=" + U, "device_name= ", "device_system=" + OS,
                           "device_version=" + OS, "password=pw", "platform=1", "sign=*", "username=13800000000",
                           "verify_code=4321"};
        QTest::newRow("reset password")
            << op<WebApiUser>([withCode](WebApiUser* a, auto cb) { return a->resetPassword(&withCode, cb); })
            << "/api/v1/user/forget/password"
            << QStringList{"app_version= ", "device_id=" + U, "device_name= ", "device_system=" + OS,
                           "device_version=" + OS, "password=pw", "platform=1", "sign=*", "username=13800000000",
                           "verify_code=4321"};
        // Signed, but carries neither token nor platform; the number passed in goes out as mobile.
        QTest::newRow("send sms") << op<WebApiUser>([](WebApiUser* a, auto cb) { return a->sendSms("13900000000", cb); })
                                  << "/api/v1/user/sendsms" << QStringList{"mobile=13900000000", "sign=*"};
        ModifyPasswordParam mp;
        mp.password = "old";
        mp.newpassword = "new";
        // Signed and sent with the session token; because lists are in name order, the token part
        // falls after sign.
        QTest::newRow("modify password")
            << op<WebApiUser>([mp](WebApiUser* a, auto cb) { return a->modifyPassword(&mp, cb); })
            << "/api/v1/user/reset/password"
            << QStringList{"newpassword=new", "password=old", "platform=1", "sign=*", T};

        // Unsigned rows from here on carry platform and the token but no sign part.
        QTest::newRow("network list") << op<WebApiSchool>([](WebApiSchool* a, auto cb) { return a->getNetworkList("1", cb); })
                                      << "/pc/v1/school/network/list" << QStringList{"platform=1", T};
        // The only row with neither token nor platform: just version_code, whose text 126 matches
        // versionCodeText(126.0) in the last test.
        QTest::newRow("version") << op<WebApiSchool>([](WebApiSchool* a, auto cb) { return a->checkVersion(cb); })
                                 << "/pc/v1/school/version" << QStringList{"version_code=126"};
        // The uuid argument goes out as its own uuid part, which sorts after the token.
        QTest::newRow("qianbi") << op<WebApiSchool>([U](WebApiSchool* a, auto cb) { return a->checkQianbi("1", U, cb); })
                                << "/pc/v1/material/check/qianbi" << QStringList{"platform=1", T, "uuid=" + U};
        QTest::newRow("course switches")
            << op<WebApiSchool>([](WebApiSchool* a, auto cb) { return a->getCourseVideoType("1", cb); })
            << "/pc/v2/config/course" << QStringList{"platform=1", T};
        QTest::newRow("pop image") << op<WebApiSchool>([](WebApiSchool* a, auto cb) { return a->getPopImage("1", cb); })
                                   << "/pc/v2/school/pop" << QStringList{"platform=1", T};

        // m carries no token or platform, so calls using it get the session token and platform=1;
        // each call sends only the fields its endpoint uses, e.g. catalogue sends term and
        // grade_id but not lesson_code or character.
        MaterialsParam m;
        m.term = 2;
        m.grade_id = 3;
        m.lesson_code = "L1";
        m.character = "人";
        m.material_id = 7;
        MaterialsParam own = m;
        own.token = "own";
        own.platform = "2";
        // softExit sends none of the record's own fields, only platform and token.
        QTest::newRow("soft exit") << op<WebApiMaterials>([m](WebApiMaterials* a, auto cb) { return a->softExit(&m, cb); })
                                   << "/pc/v2/soft/exit" << QStringList{"platform=1", T};
        // The material list goes out with no multipart parts at all.
        QTest::newRow("material list")
            << op<WebApiMaterials>([](WebApiMaterials* a, auto cb) { return a->getMaterialList(cb); })
            << "/pc/v1/material/list" << QStringList{};
        QTest::newRow("catalogue")
            << op<WebApiMaterials>([m](WebApiMaterials* a, auto cb) { return a->getCatalogList(&m, cb); })
            << "/pc/v1/material/catalog/list"
            << QStringList{"grade_id=3", "material_id=7", "platform=1", "term=2", T};
        // A record's own token and platform replace the session token and platform=1.
        QTest::newRow("catalogue own token")
            << op<WebApiMaterials>([own](WebApiMaterials* a, auto cb) { return a->getCatalogList(&own, cb); })
            << "/pc/v1/material/catalog/list"
            << QStringList{"grade_id=3", "material_id=7", "platform=2", "term=2", "token=own"};
        QTest::newRow("characters")
            << op<WebApiMaterials>([m](WebApiMaterials* a, auto cb) { return a->getCharacterList(&m, cb); })
            << "/pc/v1/material/character/list"
            << QStringList{"grade_id=3", "lesson_code=L1", "material_id=7", "platform=1", T};
        QTest::newRow("lesson audio")
            << op<WebApiMaterials>([m](WebApiMaterials* a, auto cb) { return a->getLessonAudio(&m, cb); })
            << "/pc/v1/material/lesson/audio" << QStringList{"lesson_code=L1", "material_id=7", "platform=1", T};
        QTest::newRow("character enjoy")
            << op<WebApiMaterials>([m](WebApiMaterials* a, auto cb) { return a->getCharacterEnjoy(&m, cb); })
            << "/pc/v1/material/character/enjoy" << QStringList{"character=人", "platform=1", T};
        QTest::newRow("character search")
            << op<WebApiMaterials>([m](WebApiMaterials* a, auto cb) { return a->searchCharacter(&m, cb); })
            << "/pc/v1/material/character/search" << QStringList{"character=人", "material_id=7", "platform=1", T};
        QTest::newRow("search history")
            << op<WebApiMaterials>([m](WebApiMaterials* a, auto cb) { return a->getSearchHistory(&m, cb); })
            << "/pc/v1/material/character/search/history" << QStringList{"material_id=7", "platform=1", T};

        // With both arguments 1 the row expects platform=1 and type=1 alongside the token.
        QTest::newRow("class list") << op<WebApiClass>([](WebApiClass* a, auto cb) { return a->getClassList(1, 1, cb); })
                                    << "/pc/v1/class/list" << QStringList{"platform=1", T, "type=1"};
        QTest::newRow("grade list") << op<WebApiClass>([](WebApiClass* a, auto cb) { return a->getGradeList("1", cb); })
                                    << "/pc/v1/class/grade/list" << QStringList{"platform=1", T};
        QTest::newRow("internal classes")
            << op<WebApiClass>([](WebApiClass* a, auto cb) { return a->getInternalClassList("1", cb); })
            << "/pc/v1/class/class/list" << QStringList{"platform=1", T};
        // members leaves page_size and platform unset, so they go out as 20 and 1; members9 sets
        // both and they go out as 9 and 3.
        ClassMemberListParam members;
        members.bid = 5;
        members.page = 2;
        ClassMemberListParam members9 = members;
        members9.page_size = 9;
        members9.platform = "3";
        QTest::newRow("members default page size")
            << op<WebApiClass>([members](WebApiClass* a, auto cb) { return a->getClassMemberList(&members, cb); })
            << "/pc/v1/class/member/list" << QStringList{"bid=5", "page=2", "page_size=20", "platform=1", T};
        QTest::newRow("members page size 9")
            << op<WebApiClass>([members9](WebApiClass* a, auto cb) { return a->getClassMemberList(&members9, cb); })
            << "/pc/v1/class/member/list" << QStringList{"bid=5", "page=2", "page_size=9", "platform=3", T};
        // The class id 5 goes out as bid=5.
        QTest::newRow("delete class") << op<WebApiClass>([](WebApiClass* a, auto cb) { return a->deleteClass("1", 5, cb); })
                                      << "/pc/v1/class/delete" << QStringList{"bid=5", "platform=1", T};
        ClassCreateParam cc;
        cc.grade_id = 4;
        cc.class_id = 6;
        cc.type = 9;
        cc.nickname = "王老师";
        // The row expects type=1 on the wire although the record holds 9, and adds the install
        // UUID as uuid.
        QTest::newRow("create class")
            << op<WebApiClass>([cc](WebApiClass* a, auto cb) { return a->createClass(&cc, cb); }) << "/pc/v1/class/create"
            << QStringList{"class_id=6", "grade_id=4", "nickname=王老师", "platform=1", T, "type=1", "uuid=" + U};

        HomeworkAssignParam hw;
        hw.material_id = 7;
        hw.bid = 5;
        hw.type = 2;
        hw.title = "T";
        hw.remark = "R";
        hw.lesson_code = "L1";
        hw.start_time = "s";
        hw.end_time = "e";
        // Every field of the record goes out under its own name, in name order, with platform and
        // token added.
        QTest::newRow("assign homework")
            << op<WebApiTeacher>([hw](WebApiTeacher* a, auto cb) { return a->assignHomework(&hw, cb); })
            << "/pc/v1/teacher/homework/assign"
            << QStringList{"bid=5", "end_time=e", "lesson_code=L1", "material_id=7", "platform=1", "remark=R",
                           "start_time=s", "title=T", T, "type=2"};
        QTest::newRow("delete homework")
            << op<WebApiTeacher>([](WebApiTeacher* a, auto cb) { return a->deleteHomework("1", 8, cb); })
            << "/pc/v1/teacher/homework/delete" << QStringList{"platform=1", T, "work_id=8"};
        // list.id goes out as bid and check.id as work_id; page_size goes out as 20 unless set, as
        // check's 4 shows.
        HomeworkListParam list;
        list.id = 5;
        list.page = 1;
        HomeworkListParam check = list;
        check.id = 8;
        check.page_size = 4;
        QTest::newRow("homework list")
            << op<WebApiTeacher>([list](WebApiTeacher* a, auto cb) { return a->getHomeworkList(&list, cb); })
            << "/pc/v1/teacher/homework/list" << QStringList{"bid=5", "page=1", "page_size=20", "platform=1", T};
        QTest::newRow("homework check")
            << op<WebApiTeacher>([check](WebApiTeacher* a, auto cb) { return a->getHomeworkCheckList(&check, cb); })
            << "/pc/v1/teacher/homework/check" << QStringList{"page=1", "page_size=4", "platform=1", T, "work_id=8"};
        HomeworkRemarkParam rm;
        rm.work_id = 8;
        rm.sid = 11;
        rm.remark = "好";
        rm.star = 5;
        QTest::newRow("remark homework")
            << op<WebApiTeacher>([rm](WebApiTeacher* a, auto cb) { return a->remarkHomework(&rm, cb); })
            << "/pc/v1/teacher/homework/remark"
            << QStringList{"platform=1", "remark=好", "sid=11", "star=5", T, "work_id=8"};

        QTest::newRow("classics")
            << op<WebApiGuoxuejingdian>([](WebApiGuoxuejingdian* a, auto cb) { return a->getGuoxueList("1", cb); })
            << "/pc/v2/guoxuejingdian/list" << QStringList{"platform=1", T};
        // Works 1, 2 and 4 share the catalogue path; addRow formats each row name from the id.
        for (int id : {1, 2, 4}) {
            QTest::addRow("classics catalogue %d", id)
                << op<WebApiGuoxuejingdian>([id](WebApiGuoxuejingdian* a, auto cb) { return a->getGuoxueCatalogList(id, "1", cb); })
                << "/pc/v2/guoxuejingdian/catalog/list"
                << QStringList{"guoxue_id=" + QString::number(id), "platform=1", T};
        }
        // Work 3 alone is routed to the offschool catalogue path.
        QTest::newRow("classics catalogue 3")
            << op<WebApiGuoxuejingdian>([](WebApiGuoxuejingdian* a, auto cb) { return a->getGuoxueCatalogList(3, "1", cb); })
            << "/pc/v2/guoxuejingdian/offschool/catalog/list" << QStringList{"guoxue_id=3", "platform=1", T};
        // The two numbers go out as guoxue_id=3 and class_type=2.
        QTest::newRow("classics sections")
            << op<WebApiGuoxuejingdian>([](WebApiGuoxuejingdian* a, auto cb) { return a->getGuoxueSentenceList(3, 2, cb); })
            << "/pc/v2/guoxuejingdian/offschool/sentence/list"
            << QStringList{"class_type=2", "guoxue_id=3", "platform=1", T};
        QTest::newRow("family classes")
            << op<WebApiHanzijiazu>([](WebApiHanzijiazu* a, auto cb) { return a->getFamilyClassList("1", cb); })
            << "/pc/v2/tv/class" << QStringList{"platform=1", T};
        QTest::newRow("family videos")
            << op<WebApiHanzijiazu>([](WebApiHanzijiazu* a, auto cb) { return a->getFamilyClassItemList("1", 2, cb); })
            << "/pc/v2/tv/class_info" << QStringList{"platform=1", T, "tv_type=2"};
        QTest::newRow("calligraphy grades")
            << op<WebApiShufaketang>([](WebApiShufaketang* a, auto cb) { return a->getShufaGradeList("1", cb); })
            << "/pc/v2/school/shufaketang/category" << QStringList{"platform=1", T};
        // The numeric arguments 3 and 1 go out as grade=3 and book=1.
        QTest::newRow("calligraphy lessons")
            << op<WebApiShufaketang>([](WebApiShufaketang* a, auto cb) { return a->getShufaBookItemList("1", 3, 1, cb); })
            << "/pc/v2/school/shufaketang/category_info" << QStringList{"book=1", "grade=3", "platform=1", T};
        QTest::newRow("basic strokes")
            << op<WebApiYingbiBihua>([](WebApiYingbiBihua* a, auto cb) { return a->getJbbhList("1", "h", cb); })
            << "/pc/v2/bihua/jbbh" << QStringList{"bihua_code=h", "platform=1", T};
        QTest::newRow("compound strokes")
            << op<WebApiYingbiBihua>([](WebApiYingbiBihua* a, auto cb) { return a->getFhbhList("1", "f", cb); })
            << "/pc/v2/bihua/fhbh" << QStringList{"bihua_code=f", "platform=1", T};
        QTest::newRow("radicals")
            << op<WebApiYingbiPianpang>([](WebApiYingbiPianpang* a, auto cb) { return a->getPianpangList("1", "s", cb); })
            << "/pc/v1/yingbi/pianpang/list" << QStringList{"pianpang_code=s", "platform=1", T};
        QTest::newRow("posture topics") << op<WebApiZishi>([](WebApiZishi* a, auto cb) { return a->getZishiList("1", cb); })
                                        << "/pc/v1/zishi/list" << QStringList{"platform=1", T};
        QTest::newRow("posture sub-topics")
            << op<WebApiZishi>([](WebApiZishi* a, auto cb) { return a->getZishiCatalogList("1", "zz", cb); })
            << "/pc/v1/zishi/catalog/list" << QStringList{"platform=1", T, "zishi_code=zz"};
        // sub_zishi_code sorts before token, so it sits between platform and the token part.
        QTest::newRow("posture sections")
            << op<WebApiZishi>([](WebApiZishi* a, auto cb) { return a->getZishiSectionList("1", "zztj", cb); })
            << "/pc/v1/zishi/section/list" << QStringList{"platform=1", "sub_zishi_code=zztj", T};
    }
    void everyOperation()
    {
        QFETCH(OpFn, call);
        QFETCH(QString, path);
        QFETCH(QStringList, parts);
        // sendOne returns an empty request on any failure, so the path comparison is the first
        // check to fail for a refused or lost call.
        const WireRequest r = sendOne(call);
        QCOMPARE(QString::fromUtf8(r.path), path);
        QCOMPARE(r.method, QByteArray("POST"));
        // Only the prefix is compared because the boundary differs between requests.
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QVERIFY(r.header("User-Agent").startsWith("Mozilla/5.0 (Windows NT 10.0; Win64; x64)"));
        QCOMPARE(r.header("Accept"), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
        QCOMPARE(r.header("Cache-Control"), QByteArray("no-cache"));

        // Each part as name=body text, in the order the server received them.
        QStringList got = r.partTexts();
        // Rows expecting a signature mark its place with sign=*; rows without one skip the
        // recomputation.
        const int signAt = parts.indexOf("sign=*");
        if (signAt >= 0) {
            // Recompute: key, then every other part as key + value in wire (sorted) order.
            QString text = QStringLiteral(TSY_SIGN_KEY);
            for (const WirePart& p : r.parts) {
                if (p.name != "sign")
                    text += QString::fromUtf8(p.name + p.body);
            }
            // Uppercase hex MD5 of the UTF-8 text, which is 32 characters long.
            const QString sign = QString::fromLatin1(
                QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
            QCOMPARE(r.part("sign"), sign);
            // Swaps the real signature for the placeholder so the whole list can be compared with
            // the row.
            got.replace(got.indexOf("sign=" + sign), "sign=*");
        }
        // Order counts: a part out of name order, or an extra or missing part, fails here.
        QCOMPARE(got, parts);
    }

    void refusalsSendNothing_data()
    {
        QTest::addColumn<OpFn>("call");
        // When false, the token is cleared before the call is made.
        QTest::addColumn<bool>("signedIn");
        // Typed null record shared by all the Materials rows.
        const MaterialsParam* noM = nullptr;
        // Each row passes a null record or empty input, which must make the call return no
        // request.
        QTest::newRow("login") << op<WebApiUser>([](WebApiUser* a, auto cb) { return a->login(nullptr, cb); }) << true;
        QTest::newRow("register") << op<WebApiUser>([](WebApiUser* a, auto cb) { return a->reg(nullptr, cb); }) << true;
        QTest::newRow("reset") << op<WebApiUser>([](WebApiUser* a, auto cb) { return a->resetPassword(nullptr, cb); }) << true;
        QTest::newRow("sms without number") << op<WebApiUser>([](WebApiUser* a, auto cb) { return a->sendSms("", cb); }) << true;
        QTest::newRow("modify without record")
            << op<WebApiUser>([](WebApiUser* a, auto cb) { return a->modifyPassword(nullptr, cb); }) << true;
        ModifyPasswordParam mp;
        mp.password = "a";
        mp.newpassword = "b";
        // A complete record is still refused once no token is set.
        QTest::newRow("modify with nobody signed in")
            << op<WebApiUser>([mp](WebApiUser* a, auto cb) { return a->modifyPassword(&mp, cb); }) << false;
        QTest::newRow("soft exit") << op<WebApiMaterials>([noM](WebApiMaterials* a, auto cb) { return a->softExit(noM, cb); }) << true;
        QTest::newRow("catalogue") << op<WebApiMaterials>([noM](WebApiMaterials* a, auto cb) { return a->getCatalogList(noM, cb); }) << true;
        QTest::newRow("characters") << op<WebApiMaterials>([noM](WebApiMaterials* a, auto cb) { return a->getCharacterList(noM, cb); }) << true;
        QTest::newRow("audio") << op<WebApiMaterials>([noM](WebApiMaterials* a, auto cb) { return a->getLessonAudio(noM, cb); }) << true;
        QTest::newRow("enjoy") << op<WebApiMaterials>([noM](WebApiMaterials* a, auto cb) { return a->getCharacterEnjoy(noM, cb); }) << true;
        QTest::newRow("search") << op<WebApiMaterials>([noM](WebApiMaterials* a, auto cb) { return a->searchCharacter(noM, cb); }) << true;
        QTest::newRow("history") << op<WebApiMaterials>([noM](WebApiMaterials* a, auto cb) { return a->getSearchHistory(noM, cb); }) << true;
        QTest::newRow("members") << op<WebApiClass>([](WebApiClass* a, auto cb) { return a->getClassMemberList(nullptr, cb); }) << true;
        QTest::newRow("create class") << op<WebApiClass>([](WebApiClass* a, auto cb) { return a->createClass(nullptr, cb); }) << true;
        QTest::newRow("assign") << op<WebApiTeacher>([](WebApiTeacher* a, auto cb) { return a->assignHomework(nullptr, cb); }) << true;
        QTest::newRow("homework list") << op<WebApiTeacher>([](WebApiTeacher* a, auto cb) { return a->getHomeworkList(nullptr, cb); }) << true;
        QTest::newRow("check list") << op<WebApiTeacher>([](WebApiTeacher* a, auto cb) { return a->getHomeworkCheckList(nullptr, cb); }) << true;
        QTest::newRow("remark") << op<WebApiTeacher>([](WebApiTeacher* a, auto cb) { return a->remarkHomework(nullptr, cb); }) << true;
    }
    void refusalsSendNothing()
    {
        QFETCH(OpFn, call);
        QFETCH(bool, signedIn);
        // Applied after init() has set the token, so the signed-out row can clear it again.
        NetTestSupport::setToken(signedIn ? kToken : QString());
        int calls = 0;
        // The refused call must return null immediately and its callback must never run.
        QVERIFY(!call([&calls](QObject*, QNetworkReply*) { ++calls; }));
        // A sentinel that does go out shows that nothing went before it.
        const WireRequest sentinel =
            sendOne(op<WebApiSchool>([](WebApiSchool* a, auto cb) { return a->getPopImage("1", cb); }));
        // One logged request, counted from the log init() cleared, shows the refused call added
        // nothing.
        QCOMPARE(sentinel.path, QByteArray("/pc/v2/school/pop"));
        QCOMPARE(m_server.requestCount(), 1);
        // Checked after sendOne has processed events, so a late callback from the refused call
        // would also be counted here.
        QCOMPARE(calls, 0);
    }

    void optionalTokenGoesOutEmpty()
    {
        // Signed out, yet getNetworkList still goes ahead rather than refusing.
        NetTestSupport::setToken(QString());
        const WireRequest r =
            sendOne(op<WebApiSchool>([](WebApiSchool* a, auto cb) { return a->getNetworkList("1", cb); }));
        // The token part is kept with an empty value instead of being dropped.
        QCOMPARE(r.partTexts(), QStringList({"platform=1", "token="}));
    }

    void loginSignatureFollowsTheRecord()
    {
        UserParam u;
        u.username = "13800000000";
        u.password = "pw";
        UserParam changed = u;
        changed.password = "pw2";
        // Copies the record into the closure so each op owns its own UserParam.
        auto login = [](const UserParam& p) {
            return op<WebApiUser>([p](WebApiUser* a, auto cb) { return a->login(&p, cb); });
        };
        const QString first = sendOne(login(u)).part("sign");
        const QString again = sendOne(login(u)).part("sign");
        const QString other = sendOne(login(changed)).part("sign");
        // 32 characters is the length of an MD5 hex digest.
        QCOMPARE(first.size(), 32);
        // The same record gives the same signature across separate requests, so nothing that
        // varies per request enters the signed text.
        QCOMPARE(again, first);
        // Changing only the password changes the signature, so the password part is signed.
        QVERIFY(other != first);
    }

    void versionCodeText_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        // Whole numbers lose the .0 and fractions keep their digits; at seven digits the text
        // switches to exponent form with six significant digits, so 1234567 becomes 1.23457e+06.
        QTest::newRow("whole") << 126.0 << "126";
        QTest::newRow("fraction") << 126.5 << "126.5";
        QTest::newRow("seven digits") << 1234567.0 << "1.23457e+06";
    }
    void versionCodeText()
    {
        QFETCH(double, number);
        QFETCH(QString, text);
        QCOMPARE(WebApiSchool::versionCodeText(number), text);
    }
};

// Called from main; returns the number of failed checks in this suite.
int runWebApiRequestTests(int argc, char** argv)
{
    TestWebApiRequests tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_webapi_requests.moc"
