/*
 * Feeds canned JSON replies to each web API result class and compares what it read with an
 * expected one-line summary. summarize() dispatches on the class name, deserializes the whole
 * reply and prints the envelope code followed by the parsed fields, '|' between records and ','
 * within one. parsing() wraps each row's data member in a code-200 envelope and captures log
 * output, so a row can require the exact diagnostic a parse emits, or that no deserializeContinue
 * message appears. Further tests cover how the envelope code gates the data, ownership of stroke
 * items, and two classes filled straight from JSON objects.
 */
#include "NetTestSupport.h"

#include "net/MxJson.h"
#include "webapi/CharacterEnjoyResult.h"
#include "webapi/CharacterSearchHistoryResult.h"
#include "webapi/ClassGangQianBiResult.h"
#include "webapi/GuoxuejingdianCatalogResult.h"
#include "webapi/GuoxuejingdianResult.h"
#include "webapi/IPLocation.h"
#include "webapi/LessonAudioResult.h"
#include "webapi/MaterialCatalogListResult.h"
#include "webapi/MaterialCourseListResult.h"
#include "webapi/MaterialListResult.h"
#include "webapi/SchoolNetworkListResult.h"
#include "webapi/UserLoginResult.h"
#include "webapi/UserRegisterResult.h"
#include "webapi/WAPIUpdateCheckResult.h"
#include "webapi/WebApiClassListResult.h"
#include "webapi/WebApiClassMemberListResult.h"
#include "webapi/WebApiCourseVideoTypeResult.h"
#include "webapi/WebApiCreateClassResult.h"
#include "webapi/WebApiGradeListResult.h"
#include "webapi/WebApiGuoxuejingdianMLResult.h"
#include "webapi/WebApiGuoxuejingdianZJResult.h"
#include "webapi/WebApiHanzijiazuClassItemList.h"
#include "webapi/WebApiHanzijiazuClassList.h"
#include "webapi/WebApiHomeworkerCheckListResult.h"
#include "webapi/WebApiHomeworkerListResult.h"
#include "webapi/WebApiHomeworkerResult.h"
#include "webapi/WebApiInternalClassListResult.h"
#include "webapi/WebApiSchoolPopImageItem.h"
#include "webapi/WebApiShufaketangBookItemList.h"
#include "webapi/WebApiShufaketangGradeList.h"
#include "webapi/WebApiYingbiBihua.h"
#include "webapi/WebApiYingbiBihuaItem.h"
#include "webapi/WebApiYingbiBushouListResult.h"
#include "webapi/WebApiZishiCatalogListResult.h"
#include "webapi/WebApiZishiListResult.h"
#include "webapi/WebApiZishiSectionListResult.h"

#include <QtTest>

namespace {
// Messages captured by parsing()'s handler; a global because that handler must be a capture-free
// function.
QStringList g_lines;

// Integer to decimal text, used for every numeric field in the summaries.
QString n(int v)
{
    return QString::number(v);
}

// Parses `body` with the result class named `kind` and writes what it read as one text.
QString summarize(const QString& kind, const QByteArray& body)
{
// Declares a fresh result r, deserializes the body into it and starts the output list o with the
// code, so every summary begins with the envelope code; each use sits in its own if block so the
// names never clash, and the macro is undefined after the last.
#define PARSE(T) T r; r.deserialize(body); QStringList o; o << n(r.code)
    if (kind == "UserLoginResult") {
        PARSE(UserLoginResult);
        // uid is read only from text, so the login row's numeric 7 prints empty; school_cache "2"
        // prints 2 and an empty reply prints 0.
        o << r.login_token << r.uid << r.avatar << r.nickname << n(r.school_cache);
        return o.join('|');
    }
    if (kind == "UserRegisterResult") {
        PARSE(UserRegisterResult);
        o << r.uid << r.username << r.login_token;
        return o.join('|');
    }
    if (kind == "SchoolNetworkListResult") {
        PARSE(SchoolNetworkListResult);
        // One name@url entry per host.
        for (auto* x : r.list) o << x->name + "@" + x->url;
        return o.join('|');
    }
    if (kind == "WAPIUpdateCheckResult") {
        PARSE(WAPIUpdateCheckResult);
        // version_code and is_force print as integers, 0 when the reply is empty; the other fields
        // print as text.
        o << r.id << r.name << r.type << r.content << r.url << r.version << n(r.version_code) << n(r.is_force) << r.created_time;
        return o.join('|');
    }
    if (kind == "WebApiCourseVideoTypeResult") {
        PARSE(WebApiCourseVideoTypeResult);
        o << n(r.is_maobi_show) << n(r.is_qianbi_show) << n(r.is_gangbi_show) << n(r.is_fenbi_show)
          << n(r.is_tessaly_show) << n(r.is_shufa_show);
        return o.join('|');
    }
    if (kind == "ClassGangQianBiResult") {
        PARSE(ClassGangQianBiResult);
        o << n(r.videoType);
        return o.join('|');
    }
    if (kind == "MaterialListResult") {
        PARSE(MaterialListResult);
        for (auto* x : r.list)
            o << QStringList{x->vid, x->vname, x->grade_table_name, x->course_table_name, x->audio_show, x->is_qianbi}.join(',');
        return o.join('|');
    }
    if (kind == "MaterialCatalogListResult") {
        PARSE(MaterialCatalogListResult);
        // gradeID and term are integers derived from grade_id, printed after the three text
        // fields.
        for (auto* x : r.list) o << QStringList{x->grade_id, x->KEWEN, x->KWURL, n(x->gradeID), n(x->term)}.join(',');
        return o.join('|');
    }
    if (kind == "MaterialCourseListResult") {
        PARSE(MaterialCourseListResult);
        for (auto* x : r.list)
            o << QStringList{x->KEWEN, x->KWURL, n(x->ID), x->KW_TITLE, x->SZURL, x->KW_SZ, x->DUOYINZI, x->PINYIN,
                             x->PINYIN2, x->PINYIN3, x->BUSHOU, x->ZUCI1, x->ZUCI2, x->ZUCI3, x->ZXJG,
                             n(x->is_fenbi), n(x->is_gangbi), n(x->is_maobi), n(x->is_swjz), n(x->is_bishun),
                             n(x->is_shufa), n(x->is_qianbi), x->VIDEO_PATH}.join(',');
        return o.join('|');
    }
    if (kind == "LessonAudioResult") {
        PARSE(LessonAudioResult);
        o << r.KEWEN << r.KWURL << r.text_video_url;
        // Each lyric line prints start+length:text, both numbers in milliseconds.
        for (auto* x : r.lines) o << n(x->seek) + "+" + n(x->length) + ":" + x->content;
        return o.join('|');
    }
    if (kind == "CharacterEnjoyResult") {
        PARSE(CharacterEnjoyResult);
        o << r.file << r.word;
        // Always prints five author slots, so an absent author shows as an empty field; the names
        // within a slot join with '/'.
        for (int i = 0; i < 5; ++i) o << r.authors.value(i).join('/');
        return o.join('|');
    }
    if (kind == "CharacterSearchHistoryResult") {
        PARSE(CharacterSearchHistoryResult);
        for (auto* x : r.list) o << x->vid + "," + x->kwsz;
        return o.join('|');
    }
    if (kind == "WebApiClassListResult") {
        PARSE(WebApiClassListResult);
        // bid given as a number prints empty in the classes row, while count accepts numeric text
        // such as "12".
        for (auto* x : r.list)
            o << QStringList{x->bid, x->banji_code, x->banji_name, x->grade_id, x->classid, x->school_code,
                             x->school_name, n(x->count)}.join(',');
        return o.join('|');
    }
    if (kind == "WebApiGradeListResult") {
        PARSE(WebApiGradeListResult);
        for (auto* x : r.list) o << x->id + "," + x->grade_name;
        return o.join('|');
    }
    if (kind == "WebApiInternalClassListResult") {
        PARSE(WebApiInternalClassListResult);
        for (auto* x : r.list) o << x->id + "," + x->class_name;
        return o.join('|');
    }
    if (kind == "WebApiClassMemberListResult") {
        PARSE(WebApiClassMemberListResult);
        // The total precedes the members, so a reply without a list still shows it.
        o << n(r.total);
        for (auto* x : r.list) o << x->nickname + "," + x->uid + "," + x->avatar;
        return o.join('|');
    }
    if (kind == "WebApiCreateClassResult") {
        PARSE(WebApiCreateClassResult);
        // hasClass prints 1 when class data was read and 0 for an empty reply, followed by the
        // class's five text fields.
        o << n(r.hasClass) << r.banji.bid << r.banji.banji_name << r.banji.banji_code << r.banji.school_code << r.banji.school_name;
        return o.join('|');
    }
    if (kind == "WebApiHomeworkerResult") {
        PARSE(WebApiHomeworkerResult);
        o << r.work_id;
        return o.join('|');
    }
    if (kind == "WebApiHomeworkerListResult") {
        PARSE(WebApiHomeworkerListResult);
        o << n(r.total);
        for (auto* x : r.list)
            o << QStringList{x->id, x->type, x->bid, x->kwbt, x->remark, x->start_time, x->end_time, x->material_id}.join(',');
        return o.join('|');
    }
    if (kind == "WebApiHomeworkerCheckListResult") {
        PARSE(WebApiHomeworkerCheckListResult);
        o << n(r.total) << r.domain;
        for (auto* x : r.list) {
            QStringList files;
            // Each submitted file prints as id/fid/path and files are separated by ';', keeping
            // them inside one ',' field.
            for (const auto& f : x->files) files << f.id + "/" + f.fid + "/" + f.path;
            o << QStringList{x->uid, x->nickname, x->avatar, x->star_rating, x->work_remark, x->back_time,
                             x->post_time, files.join(';')}.join(',');
        }
        return o.join('|');
    }
    if (kind == "GuoxuejingdianResult") {
        PARSE(GuoxuejingdianResult);
        for (auto* x : r.list) o << QStringList{x->id, x->name, x->author, x->created, x->remark}.join(',');
        return o.join('|');
    }
    if (kind == "GuoxuejingdianCatalogResult") {
        PARSE(GuoxuejingdianCatalogResult);
        for (auto* x : r.list) o << QStringList{n(x->id), x->total, x->outline, x->section, x->path}.join(',');
        return o.join('|');
    }
    if (kind == "WebApiGuoxuejingdianMLResult") {
        PARSE(WebApiGuoxuejingdianMLResult);
        for (auto* x : r.list) o << QStringList{n(x->id), x->type, x->name, n(x->sort), n(x->is_top)}.join(',');
        return o.join('|');
    }
    if (kind == "WebApiGuoxuejingdianZJResult") {
        PARSE(WebApiGuoxuejingdianZJResult);
        for (auto* x : r.list)
            o << QStringList{n(x->id), x->title, n(x->class_type), x->video_url, n(x->is_top), n(x->sort),
                             n(x->like_num), n(x->view_num)}.join(',');
        return o.join('|');
    }
    if (kind == "WebApiHanzijiazuClassList") {
        PARSE(WebApiHanzijiazuClassList);
        for (auto* x : r.list) o << QStringList{x->id, x->type, x->name, x->banner, x->family_name}.join(',');
        return o.join('|');
    }
    if (kind == "WebApiHanzijiazuClassItemList") {
        PARSE(WebApiHanzijiazuClassItemList);
        for (auto* x : r.list)
            o << QStringList{x->id, x->class_type, x->directory_type, x->directory_name, x->url, x->cover_url,
                             x->title, x->set_name, x->words.join('/')}.join(',');
        return o.join('|');
    }
    if (kind == "WebApiShufaketangGradeList") {
        PARSE(WebApiShufaketangGradeList);
        for (auto* x : r.list) {
            QStringList books;
            // Books nest inside each grade as book:book_name, joined by '/'.
            for (auto* b : x->books) books << b->book + ":" + b->book_name;
            o << x->grade + "," + x->grade_name + "," + books.join('/');
        }
        return o.join('|');
    }
    if (kind == "WebApiShufaketangBookItemList") {
        PARSE(WebApiShufaketangBookItemList);
        // state comes from the reply's disable_id list rather than from the record itself; see the
        // calligraphy rows.
        for (auto* x : r.list)
            o << QStringList{x->id, x->grade, x->book, x->title, x->url, x->grade_name, x->book_name, n(x->state)}.join(',');
        return o.join('|');
    }
    if (kind == "WebApiYingbiBushouListResult") {
        PARSE(WebApiYingbiBushouListResult);
        for (auto* x : r.list) o << QStringList{x->catalogname, x->medianame, x->paths, x->fenbi_url, x->bs_img}.join(',');
        return o.join('|');
    }
    if (kind == "WebApiZishiListResult") {
        PARSE(WebApiZishiListResult);
        for (auto* x : r.list) o << x->type + "," + x->type_name;
        return o.join('|');
    }
    if (kind == "WebApiZishiCatalogListResult") {
        PARSE(WebApiZishiCatalogListResult);
        for (auto* x : r.list) o << x->sub_type + "," + x->sub_type_name;
        return o.join('|');
    }
    if (kind == "WebApiZishiSectionListResult") {
        PARSE(WebApiZishiSectionListResult);
        for (auto* x : r.list) o << x->url + "," + x->medianame;
        return o.join('|');
    }
#undef PARSE
    // An unknown kind yields text that never equals a summary, so a misspelled kind fails the
    // comparison.
    return QStringLiteral("unknown kind ") + kind;
}
}

class TestWebApiResults : public QObject
{
    Q_OBJECT
private slots:
    // Network test support must be available before any result class is parsed.
    void initTestCase() { QVERIFY(NetTestSupport::global()); }

    void parsing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("data");     // the reply's data member, as JSON text
        QTest::addColumn<QString>("summary");     // code first, then what was read
        QTest::addColumn<QString>("debugLine");   // expected parse line, empty for none

        // line defaults to empty, which means the parse must log no deserializeContinue message at
        // all.
        auto row = [](const char* name, const char* kind, const char* data, const QString& summary, const char* line = "") {
            QTest::newRow(name) << QString(kind) << QByteArray(data) << summary << QString::fromUtf8(line);
        };
        // Account and service.
        row("login", "UserLoginResult", R"({"login_token":"t1","uid":7,"avatar":"a.png","nickname":"王","school_cache":"2"})",
            "200|t1||a.png|王|2");
        // An empty data object keeps code 200, logs the jobj-is-empty message and leaves numbers
        // at 0.
        row("login empty", "UserLoginResult", "{}", "200|||||0", "UserLoginResult::deserializeContinue jobj is empty.");
        row("register", "UserRegisterResult", R"({"uid":"9","username":"u","login_token":"t"})", "200|9|u|t");
        // An empty array counts as empty data for the register result too.
        row("register empty", "UserRegisterResult", "[]", "200|||", "UserRegisterResult::deserializeContinue jobj is empty.");
        row("hosts", "SchoolNetworkListResult", R"([{"name":"A","url":"a:1/p"},{"name":"B","url":"b"}])", "200|A@a:1/p|B@b");
        // An empty list and a non-list are told apart: each logs its own message, and neither
        // yields hosts.
        row("hosts empty", "SchoolNetworkListResult", "[]", "200", "SchoolNetworkListResult::deserializeContinue 内容为空.");
        row("hosts not a list", "SchoolNetworkListResult", R"({"name":"A"})", "200",
            "SchoolNetworkListResult::deserializeContinue 结果格式错误。");
        row("update", "WAPIUpdateCheckResult",
            R"({"id":3,"name":"n","type":1,"content":"c","url":"u","version":"1.2.7","version_code":"127","is_force":1,"created_time":"t"})",
            "200|3|n|1|c|u|1.2.7|127|1|t");
        row("update empty", "WAPIUpdateCheckResult", "{}", "200|||||||0|0|",
            "WAPIUpdateCheckResult::deserializeContinue jobj is empty.");
        // Flags accept numbers and numeric text alike, and 2 stays 2 rather than being clamped to
        // 1.
        row("switches", "WebApiCourseVideoTypeResult",
            R"({"is_maobi_show":1,"is_qianbi_show":"0","is_gangbi_show":1,"is_fenbi_show":0,"is_tessaly_show":"1","is_shufa_show":2})",
            "200|1|0|1|0|1|2");
        row("switches empty", "WebApiCourseVideoTypeResult", "{}", "200|0|0|0|0|0|0",
            "WebApiCourseVideoTypeResult::deserializeContinue jobj is empty.");
        // The rows expect is_show 0 to give videoType 1 and "3" to give 2, with 0 left for an
        // empty reply.
        row("pencil off", "ClassGangQianBiResult", R"({"is_show":0})", "200|1");
        row("pencil on", "ClassGangQianBiResult", R"({"is_show":"3"})", "200|2");
        row("pencil empty", "ClassGangQianBiResult", "{}", "200|0", "ClassGangQianBiResult::deserializeContinue jobj is empty.");
        // Textbooks and characters.
        row("materials", "MaterialListResult",
            R"([{"vid":"1","vname":"人教版","grade_table_name":"g","course_table_name":"c","audio_show":"1","is_qianbi":1}])",
            "200|1,人教版,g,c,1,");
        row("materials not a list", "MaterialListResult", "{}", "200", "MaterialListResult::deserializeContinue 结果格式错误。");
        // grade_id "32" splits into gradeID 3 and term 2, while "4" gives gradeID 4 and term 0, as
        // the summary after each lesson shows.
        row("catalogue", "MaterialCatalogListResult",
            R"([{"grade_id":"32","KEWEN":"春","KWURL":"k1"},{"grade_id":"4","KEWEN":"夏","KWURL":"k2"}])",
            "200|32,春,k1,3,2|4,夏,k2,4,0");
        row("catalogue empty", "MaterialCatalogListResult", "[]", "200", "MaterialCatalogListResult::deserializeContinue 内容为空.");
        // One full character record, reused below both inside a list and as a lone object.
        const char* ch = R"({"KEWEN":"春","KWURL":"k1","ID":"12","KW_TITLE":"t","SZURL":"s","KW_SZ":"春","DUOYINZI":"0","PINYIN":"chūn","PINYIN2":"","PINYIN3":"","BUSHOU":"日","ZUCI1":"春天","ZUCI2":"z2","ZUCI3":"z3","ZXJG":"上下","is_fenbi":"1","is_gangbi":1,"is_maobi":0,"is_swjz":1,"is_bishun":1,"is_shufa":"1","is_qianbi":1,"VIDEO_PATH":"v"})";
        // Built with newRow directly because the data is concatenated at run time, which row()'s
        // const char* argument cannot take.
        QTest::newRow("characters") << "MaterialCourseListResult" << QByteArray("[") + ch + "]"
                                    << "200|春,k1,12,t,s,春,0,chūn,,,日,春天,z2,z3,上下,1,1,0,1,1,1,1,v" << "";
        // A lone object is read as one record; the row expects is_bishun and is_shufa as 0 here
        // rather than 1.
        QTest::newRow("one character object") << "MaterialCourseListResult" << QByteArray(ch)
                                              << "200|春,k1,12,t,s,春,0,chūn,,,日,春天,z2,z3,上下,1,1,0,1,0,0,1,v" << "";
        row("characters empty", "MaterialCourseListResult", "[]", "200", "MaterialCourseListResult::deserializeContinue 内容为空.");
        // An empty object, unlike an empty list, is treated as the wrong format.
        row("characters empty object", "MaterialCourseListResult", "{}", "200",
            "MaterialCourseListResult::deserializeContinue 结果格式错误。");
        // Stamps become milliseconds and each length runs to the next stamp: 00:01.50 is 1500, the
        // next at 3000 gives a length of 1500, then 5250 gives 2250; the unstamped noise line is
        // dropped and the last line gets length 0.
        row("lyrics", "LessonAudioResult",
            R"({"KEWEN":"春","KWURL":"k","text_video_url":"v","content":"[00:01.50]一\n[00:03.00]二\nnoise\n[00:05.25]三"})",
            "200|春|k|v|1500+1500:一|3000+2250:二|5250+0:三");
        // A first stamp of zero is kept as a line starting at 0.
        row("lyrics from zero", "LessonAudioResult", R"({"content":"[00:00.00]a\n[00:02.00]b\n[00:03.00]c"})",
            "200||||0+0:a|2000+1000:b|3000+0:c");
        // CRLF endings and a trailing line break add no extra or empty line.
        row("lyrics crlf", "LessonAudioResult", R"({"content":"[00:01.00]a\r\n[00:02.00]b\r\n"})",
            "200||||1000+1000:a|2000+0:b");
        // A three-part stamp counts hours: 01:02:03.40 is 3600000 + 120000 + 3000 + 400 = 3723400.
        row("lyrics hours", "LessonAudioResult", R"({"content":"[01:02:03.40]h\n[01:02:04.40]i"})",
            "200||||3723400+1000:h|3724400+0:i");
        row("lyrics empty", "LessonAudioResult", "{}", "200|||", "LessonAudioResult::deserializeContinue jobj is empty.");
        // author3 "张旭/怀素//" drops its empty names, absent author4 leaves its slot empty, and "/李斯"
        // keeps only 李斯.
        row("enjoy", "CharacterEnjoyResult",
            R"({"file":"f","word":"永","author1":"王羲之","author2":"","author3":"张旭/怀素//","author5":"/李斯"})",
            "200|f|永|王羲之||张旭/怀素||李斯");
        // The numeric vid 2 prints as empty text, leaving ",口".
        row("history", "CharacterSearchHistoryResult", R"([{"vid":"1","kwsz":"人"},{"vid":2,"kwsz":"口"}])", "200|1,人|,口");
        // A bare scalar is the wrong format for a history list.
        row("history not a list", "CharacterSearchHistoryResult", "3", "200",
            "CharacterSearchHistoryResult::deserializeContinue 结果格式错误。");
        // Classes and homework.
        row("classes", "WebApiClassListResult",
            R"([{"bid":5,"banji_code":"c","banji_name":"一班","grade_id":"1","classid":"2","school_code":"s","school_name":"小学","count":"12"}])",
            "200|,c,一班,1,2,s,小学,12");
        // A lone object is rejected where a list of classes is expected.
        row("classes as object", "WebApiClassListResult", R"({"bid":"5"})", "200",
            "WebApiClassListResult::deserializeContinue 结果格式错误。");
        row("grades", "WebApiGradeListResult", R"([{"id":"1","grade_name":"一年级"}])", "200|1,一年级");
        row("grades empty", "WebApiGradeListResult", "[]", "200", "WebApiGradeListResult::deserializeContinue 内容为空.");
        row("internal classes", "WebApiInternalClassListResult", R"([{"id":"3","class_name":"3班"}])", "200|3,3班");
        // total accepts numeric text here and a number in the next row.
        row("members", "WebApiClassMemberListResult", R"({"total":"12","list":[{"nickname":"a","uid":"1","avatar":"p"}]})",
            "200|12|a,1,p");
        // Without a list the total is still read, but the wrong-format message is logged.
        row("members without list", "WebApiClassMemberListResult", R"({"total":3})", "200|3",
            "WebApiClassMemberListResult::deserializeContinue 结果格式错误。");
        row("members empty", "WebApiClassMemberListResult", "{}", "200|0",
            "WebApiClassMemberListResult::deserializeContinue jobj is empty.");
        row("create class", "WebApiCreateClassResult",
            R"({"bid":"9","banji_name":"n","banji_code":"c","school_code":"s","school_name":"x"})", "200|1|9|n|c|s|x");
        row("create class empty", "WebApiCreateClassResult", "{}", "200|0|||||",
            "WebApiCreateClassResult::deserializeContinue jobj is empty.");
        row("assigned", "WebApiHomeworkerResult", R"({"work_id":"77"})", "200|77");
        row("homework", "WebApiHomeworkerListResult",
            R"({"total":2,"list":[{"id":"1","type":"2","bid":"5","kwbt":"春","remark":"r","start_time":"s","end_time":"e","material_id":"7"}]})",
            "200|2|1,2,5,春,r,s,e,7");
        // A missing list and an empty list log different messages; the total is read in both
        // cases.
        row("homework without list", "WebApiHomeworkerListResult", R"({"total":"4"})", "200|4",
            "WebApiHomeworkerListResult::deserializeContinue 无 list 节点。");
        row("homework empty list", "WebApiHomeworkerListResult", R"({"total":0,"list":[]})", "200|0",
            "WebApiHomeworkerListResult::deserializeContinue list 为空.");
        // The empty post_time stays an empty field and both files appear in order.
        row("submissions", "WebApiHomeworkerCheckListResult",
            R"({"total":1,"domain":"http://d/","list":[{"uid":"3","nickname":"n","avatar":"a","star_rating":"4","work_remark":"w","back_time":"1","post_time":"","files":[{"id":"1","fid":"f1","path":"p1"},{"id":"2","fid":"f2","path":"p2"}]}]})",
            "200|1|http://d/|3,n,a,4,w,1,,1/f1/p1;2/f2/p2");
        row("submissions without list", "WebApiHomeworkerCheckListResult", R"({"total":1,"domain":"d"})", "200|1|d",
            "WebApiHomeworkerCheckListResult::deserializeContinue 无 list 节点。");
        // Content libraries.
        row("works", "GuoxuejingdianResult", R"([{"id":"1","name":"论语","author":"孔子","created":"c","remark":"r"}])",
            "200|1,论语,孔子,c,r");
        row("works empty", "GuoxuejingdianResult", "[]", "200", "GuoxuejingdianResult::deserializeContinue 内容为空.");
        row("classics catalogue", "GuoxuejingdianCatalogResult",
            R"([{"id":"4","total":"教学篇","outline":"o","section":"s","path":"p"}])", "200|4,教学篇,o,s,p");
        // is_top reads "1" and 1 as 1 and "0", "true" and "" as 0; id and sort accept numbers or
        // numeric text; absent fields print empty or 0.
        row("topics", "WebApiGuoxuejingdianMLResult",
            R"([{"id":1,"type":"t","name":"n","sort":"2","is_top":"1"},{"id":"2","is_top":"0"},{"is_top":"true"},{"is_top":""},{"is_top":1}])",
            "200|1,t,n,2,1|2,,,0,0|0,,,0,0|0,,,0,0|0,,,0,1");
        // Integer fields accept both forms: sort 1 and view_num 6 are numbers, the others numeric
        // text.
        row("sections", "WebApiGuoxuejingdianZJResult",
            R"([{"id":"3","title":"t","class_type":"2","video_url":"v","is_top":"1","sort":1,"like_num":"5","view_num":6}])",
            "200|3,t,2,v,1,1,5,6");
        // These classes read their records from the list member of a data object, so a bare array
        // is the wrong format.
        row("family classes", "WebApiHanzijiazuClassList",
            R"({"list":[{"id":"1","type":"2","name":"汉字之本","banner":"b","family_name":"f"}]})", "200|1,2,汉字之本,b,f");
        // An empty list and a bare array log different messages.
        row("family classes empty", "WebApiHanzijiazuClassList", R"({"list":[]})", "200",
            "WebApiHanzijiazuClassList::deserializeContinue 内容为空。");
        row("family classes malformed", "WebApiHanzijiazuClassList", "[]", "200",
            "WebApiHanzijiazuClassList::deserializeContinue 结果格式错误。");
        // The words array prints its entries joined by '/'.
        row("family videos", "WebApiHanzijiazuClassItemList",
            R"({"list":[{"id":"1","class_type":"1","directory_type":"d","directory_name":"n","url":"u","cover_url":"c","title":"t","set_name":"s","words":["日","月","明"]}]})",
            "200|1,1,d,n,u,c,t,s,日/月/明");
        row("calligraphy grades", "WebApiShufaketangGradeList",
            R"({"list":[{"grade":"1","grade_name":"一年级","books":[{"book":"1","book_name":"上"},{"book":"2","book_name":"下"}]}]})",
            "200|1,一年级,1:上/2:下");
        // disable_id matches ids in either form: "2" and the numeric 3 get state 1 while "1" gets
        // 0, though the numeric id 3 still prints as an empty id field.
        row("calligraphy lessons", "WebApiShufaketangBookItemList",
            R"({"disable_id":[2,"3"],"list":[{"id":"1","title":"a"},{"id":"2","title":"b"},{"id":3,"title":"c"}]})",
            "200|1,,,a,,,,0|2,,,b,,,,1|,,,c,,,,1");
        // Without disable_id every state is 0.
        row("calligraphy lessons no disable list", "WebApiShufaketangBookItemList", R"({"list":[{"id":"1"},{"id":"2"}]})",
            "200|1,,,,,,,0|2,,,,,,,0");
        row("radicals", "WebApiYingbiBushouListResult",
            R"([{"catalogname":"c","medianame":"m","paths":"p","fenbi_url":"f","bs_img":"i"}])", "200|c,m,p,f,i");
        row("posture topics", "WebApiZishiListResult", R"([{"type":"zz","type_name":"坐姿"}])", "200|zz,坐姿");
        row("posture sub-topics", "WebApiZishiCatalogListResult", R"([{"sub_type":"zztj","sub_type_name":"图解"}])", "200|zztj,图解");
        row("posture sections", "WebApiZishiSectionListResult", R"([{"url":"a.mp4","medianame":"m"}])", "200|a.mp4,m");
        row("posture sections empty", "WebApiZishiSectionListResult", "[]", "200",
            "WebApiZishiSectionListResult::deserializeContinue 内容为空.");
    }
    void parsing()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, data);
        QFETCH(QString, summary);
        QFETCH(QString, debugLine);
        // Cleared per row so a message from an earlier row cannot satisfy this one.
        g_lines.clear();
        // Capture-free so it converts to the function pointer qInstallMessageHandler takes;
        // messages of every type land in g_lines.
        auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { g_lines << m; });
        // The code-200 envelope is why every expected summary in the table starts with 200.
        const QString got = summarize(kind, "{\"code\":200,\"msg\":\"ok\",\"data\":" + data + "}");
        // Restored before any QCOMPARE, which returns early on failure and would otherwise leave
        // the capture handler installed.
        qInstallMessageHandler(previous);
        QCOMPARE(got, summary);
        // Either the exact expected line was logged, or no deserializeContinue message appeared at
        // all.
        if (!debugLine.isEmpty())
            QVERIFY2(g_lines.contains(debugLine), qPrintable(g_lines.join('\n')));
        else
            QVERIFY2(g_lines.filter("::deserializeContinue").isEmpty(), qPrintable(g_lines.join('\n')));
    }

    void envelopeDecidesBeforeData_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("summary");
        // A server failure still hands its data over, but keeps its code for the caller.
        QTest::newRow("server failure") << QByteArray(R"({"code":500,"msg":"x","data":[{"bid":"1"}]})") << "500|1,,,,,,,0";
        // 401 keeps its code but the list stays empty.
        QTest::newRow("token invalid") << QByteArray(R"({"code":401,"data":[{"bid":"1"}]})") << "401";
        // A code given as text is not accepted: the result carries -1001 and no records.
        QTest::newRow("code as text") << QByteArray(R"({"code":"200","data":[{"bid":"1"}]})") << "-1001";
        // A missing data member leaves the list empty without changing the code.
        QTest::newRow("no data") << QByteArray(R"({"code":200})") << "200";
    }
    void envelopeDecidesBeforeData()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, summary);
        // Every row uses the class-list parser, whose records print as bid followed by seven more
        // fields.
        QCOMPARE(summarize("WebApiClassListResult", body), summary);
    }

    void strokeItemsMapByPropertyName_data()
    {
        QTest::addColumn<bool>("basic");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("summary");
        // Basic strokes nest sub_cate variants: an absent text_content or fenbi_url prints empty,
        // sort takes text or a number, and a category without sub_cate prints [].
        QTest::newRow("basic with variants")
            << true
            << QByteArray(R"({"list":[{"cate":"h","cate_name":"横","cate_img":"i","sub_cate":[)"
                          R"({"id":"1","sub_cate_name":"长横","text_content":["起笔","收笔"],"sort":"2","fenbi_url":"f"},)"
                          R"({"id":"2","sub_cate_name":"短横","sort":1}]},{"cate":"s","cate_name":"竖"}]})")
            << "h,横,i[1:长横:起笔/收笔:2:f;2:短横::1:]|s,竖,[]";
        // Compound strokes map the list straight to sub-category records; an empty text_content
        // prints as an empty field.
        QTest::newRow("compound") << false
                                  << QByteArray(R"({"list":[{"id":"9","sub_cate_name":"横折","text_content":[],"sort":3}]})")
                                  << "9:横折::3:";
        // Without a list member nothing is mapped and the summary is empty.
        QTest::newRow("no list") << true << QByteArray(R"({"total":1})") << "";
    }
    void strokeItemsMapByPropertyName()
    {
        QFETCH(bool, basic);
        QFETCH(QByteArray, data);
        QFETCH(QString, summary);
        // Stack owner: every mapped top-level item is parented to it and freed when the test
        // returns.
        QObject owner;
        // The mappers receive the whole data object, not its list member.
        const QJsonValue v = QJsonDocument::fromJson(data).object();
        auto sub = [](WebApiYingbiBihuaSubCate* s) {
            return QStringList{s->id, s->sub_cate_name, s->text_content.join('/'), QString::number(s->sort), s->fenbi_url}.join(':');
        };
        QStringList out;
        if (basic) {
            for (WebApiYingbiBihuaItem* it : WebApiYingbiBihua::mapJbbh(v, &owner)) {
                QStringList subs;
                for (auto* s : it->sub_cate) {
                    // Each variant is owned by its category, not by owner.
                    QCOMPARE(s->parent(), it);
                    subs << sub(s);
                }
                QCOMPARE(it->parent(), &owner);
                out << it->cate + "," + it->cate_name + "," + it->cate_img + "[" + subs.join(';') + "]";
            }
        } else {
            for (WebApiYingbiBihuaSubCate* s : WebApiYingbiBihua::mapFhbh(v, &owner))
                out << sub(s);
        }
        QCOMPARE(out.join('|'), summary);
    }

    void popImageMapsByPropertyName()
    {
        // Registers the item pointer type with the meta-type system before MxJson builds the
        // object.
        qRegisterMetaType<WebApiSchoolPopImageItem*>();
        // unique_ptr frees the returned object when the test ends.
        std::unique_ptr<WebApiSchoolPopImageItem> item(
            MxJson::toObject<WebApiSchoolPopImageItem>(QJsonDocument::fromJson(R"({"img":"p.png","is_pop":"2"})").object()));
        QVERIFY(item);
        QCOMPARE(item->img, QStringLiteral("p.png"));
        // is_pop given as the text "2" is read as the integer 2.
        QCOMPARE(item->is_pop, 2);
    }

    void ipLocationTakesMatchingMembers()
    {
        IPLocation loc;
        // Members present in the JSON fill same-named fields, a textual lon is read as a number,
        // and the unknown member is ignored.
        QVERIFY(loc.fromJson(R"({"query":"1.2.3.4","status":"success","lat":31.2,"lon":"121.5","isp":"Chinanet","as":"AS1","unknown":"x"})"));
        QCOMPARE(loc.query, QStringLiteral("1.2.3.4"));
        QCOMPARE(loc.status, QStringLiteral("success"));
        QCOMPARE(loc.lat, 31.2);
        QCOMPARE(loc.lon, 121.5);
        QCOMPARE(loc.isp, QStringLiteral("Chinanet"));
        QCOMPARE(loc.as, QStringLiteral("AS1"));
        // city is absent from the JSON, so it stays empty.
        QVERIFY(loc.city.isEmpty());
        // Text that is not JSON makes fromJson return false.
        QVERIFY(!loc.fromJson("not json"));
    }
};

// Called from main; returns the number of failed checks in this suite.
int runWebApiResultTests(int argc, char** argv)
{
    TestWebApiResults tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_webapi_results.moc"
