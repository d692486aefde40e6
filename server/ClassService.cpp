/*
 * Handles a teacher's classes, members, homework, graded submissions and character-search history
 * in the shared Database. Each request handler takes the authenticated teacher uid and the form
 * fields and returns an ApiReply. Handlers that touch a class or homework first resolve ownership
 * through classAccess or homeworkAccess, which maps to a "not found" or "not yours" reply. The add
 * helpers insert rows and return the new id, or 0 on failure. Handlers hold the database's
 * recursive mutex while helpers lock it again, which recursion permits. meta, classAccess,
 * homeworkAccess and countOf take no lock themselves, so they rely on the caller holding it.
 */
#include "ClassService.h"

#include "ErrorCodes.h"
#include "FieldCheck.h"
#include "SqlStatement.h"

#include <QJsonArray>
#include <QJsonObject>

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

using namespace ErrorCodes;

namespace {

long long now()
{
    return static_cast<long long>(std::time(nullptr));
}

// Short converter from the std::string that SqlStatement returns to the QString that the JSON
// replies need.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Pages are numbered from 1. For example, page 3 with size 20 has offset 40.
struct Paging
{
    int64_t page;
    int64_t size;
    int64_t offset() const { return (page - 1) * size; }
};

// The values 1 and 20 are passed as fallbacks. A page below 1 becomes 1, a size of 0 or less
// becomes 20, and any size is capped at 100, so a page_size of 500 asks for 100 rows.
Paging paging(const FormFields& f)
{
    Paging p{f.number("page", 1), f.number("page_size", 20)};
    if (p.page < 1)
        p.page = 1;
    if (p.size <= 0)
        p.size = 20;
    p.size = std::min<int64_t>(p.size, 100);
    return p;
}

// unknown picks the "no such class" reply; otherwise the class exists but belongs to another
// teacher.
ApiReply classFailure(bool unknown)
{
    return unknown ? ApiReply::fail(UnknownClass, QStringLiteral("班级不存在"))
                   : ApiReply::fail(NotYourClass, QStringLiteral("这不是您创建的班级，无权操作"));
}

ApiReply homeworkFailure(bool unknown)
{
    return unknown ? ApiReply::fail(UnknownHomework, QStringLiteral("作业不存在"))
                   : ApiReply::fail(NotYourHomework, QStringLiteral("这不是您布置的作业，无权操作"));
}

} // namespace

ClassService::ClassService(Database& db, const ContentStore& content)
    : m_db(db)
    , m_content(content)
{
}

// Gives an empty string when the key has no row. It does not lock, so callers hold the database
// mutex.
std::string ClassService::meta(const char* key)
{
    SqlStatement s(m_db.handle(), "SELECT value FROM meta WHERE key = ?");
    s.bind(1, std::string(key));
    return s.next() ? s.text(0) : std::string();
}

// School code and name are stored as two meta rows, and each one replaces any earlier value.
void ClassService::setSchool(const std::string& code, const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    SqlStatement(m_db.handle(), "INSERT OR REPLACE INTO meta(key, value) VALUES ('school_code', ?)").bind(1, code).run();
    SqlStatement(m_db.handle(), "INSERT OR REPLACE INTO meta(key, value) VALUES ('school_name', ?)").bind(1, name).run();
}

// Tells apart a missing class (Unknown) and a class owned by another teacher (NotYours), so the
// reply can say which.
ClassService::Access ClassService::classAccess(int64_t teacher, int64_t bid)
{
    SqlStatement s(m_db.handle(), "SELECT teacher_uid FROM classes WHERE bid = ?");
    s.bind(1, bid);
    if (!s.next())
        return Access::Unknown;
    return s.integer(0) == teacher ? Access::Ok : Access::NotYours;
}

// Ownership of homework goes through its class. Because of the inner join, homework whose class
// row is missing counts as Unknown.
ClassService::Access ClassService::homeworkAccess(int64_t teacher, int64_t workId)
{
    SqlStatement s(m_db.handle(),
                   "SELECT c.teacher_uid FROM homework h JOIN classes c ON c.bid = h.bid WHERE h.id = ?");
    s.bind(1, workId);
    if (!s.next())
        return Access::Unknown;
    return s.integer(0) == teacher ? Access::Ok : Access::NotYours;
}

// FieldCheck::positiveId fills bid from the "bid" field or returns its own refusal. Callers must
// already hold the lock, because classAccess does not take it.
std::optional<ApiReply> ClassService::ownClass(int64_t teacher, const FormFields& f, int64_t& bid)
{
    if (auto bad = FieldCheck::positiveId(f, "bid", bid))
        return bad;
    if (Access a = classAccess(teacher, bid); a != Access::Ok)
        return classFailure(a == Access::Unknown);
    return std::nullopt;
}

std::optional<ApiReply> ClassService::ownHomework(int64_t teacher, const FormFields& f, int64_t& workId)
{
    if (auto bad = FieldCheck::positiveId(f, "work_id", workId))
        return bad;
    if (Access a = homeworkAccess(teacher, workId); a != Access::Ok)
        return homeworkFailure(a == Access::Unknown);
    return std::nullopt;
}

// sql must have exactly one placeholder, which receives id. It returns 0 when no row comes back.
int ClassService::countOf(const char* sql, int64_t id)
{
    SqlStatement count(m_db.handle(), sql);
    count.bind(1, id);
    return count.next() ? int(count.integer(0)) : 0;
}

std::string ClassService::newJoiningCode()
{
    // sizeof includes the terminating NUL, so the minus one limits picks to the 32 listed
    // characters. Six picks give 32^6, or 1,073,741,824, codes. The loop retries until classByCode
    // finds no class using the code.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    for (;;) {
        std::string code;
        for (int i = 0; i < 6; ++i)
            code += alphabet[randombytes_uniform(sizeof(alphabet) - 1)];
        if (!classByCode(code))
            return code;
    }
}

int64_t ClassService::classByCode(const std::string& code)
{
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    SqlStatement s(m_db.handle(), "SELECT bid FROM classes WHERE banji_code = ?");
    s.bind(1, code);
    return s.next() ? s.integer(0) : 0;
}

int64_t ClassService::addClass(int64_t teacher, const std::string& gradeId, const std::string& classId,
                               const std::string& teacherName, std::string code)
{
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    // An empty or already-used code is replaced by a fresh one, so every class gets a joining code
    // no other class has.
    if (code.empty() || classByCode(code))
        code = newJoiningCode();
    // The class name is the content store's grade name followed by its class name.
    const QString name = m_content.gradeName(q(gradeId)) + m_content.className(q(classId));
    SqlStatement ins(m_db.handle(), "INSERT INTO classes(teacher_uid, grade_id, class_id, banji_name, banji_code, "
                                    "teacher_name, created) VALUES (?, ?, ?, ?, ?, ?, ?)");
    ins.bind(1, teacher).bind(2, gradeId).bind(3, classId).bind(4, name.toStdString()).bind(5, code);
    ins.bind(6, teacherName).bind(7, now());
    return ins.run() ? m_db.lastInsertId() : 0;
}

int64_t ClassService::addStudent(int64_t uid, const std::string& nickname, const std::string& avatar)
{
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    SqlStatement ins(m_db.handle(), "INSERT INTO students(uid, nickname, avatar) VALUES (?, ?, ?) "
                                    "ON CONFLICT(uid) DO UPDATE SET nickname = excluded.nickname, avatar = excluded.avatar");
    // A positive uid upserts that student and refreshes the nickname and avatar. Otherwise NULL is
    // bound, and the id is read back through lastInsertId.
    if (uid > 0)
        ins.bind(1, uid);
    else
        ins.bindNull(1);
    ins.bind(2, nickname).bind(3, avatar);
    if (!ins.run())
        return 0;
    return uid > 0 ? uid : m_db.lastInsertId();
}

bool ClassService::addMember(int64_t bid, int64_t uid)
{
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    // INSERT OR IGNORE means adding an existing member again keeps the original joined time.
    return SqlStatement(m_db.handle(), "INSERT OR IGNORE INTO members(bid, uid, joined) VALUES (?, ?, ?)")
        .bind(1, bid)
        .bind(2, uid)
        .bind(3, now())
        .run();
}

int64_t ClassService::addHomework(int64_t bid, const std::string& materialId, const std::string& type,
                                  const std::string& title, const std::string& remark, const std::string& lessonCode,
                                  std::string start, std::string end)
{
    // Times are seconds since 1970 as text; the client leaves them empty: a week from now.
    if (start.empty())
        start = std::to_string(now());
    if (end.empty())
        end = std::to_string(std::strtoll(start.c_str(), nullptr, 10) + 7 * 24 * 3600);
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    SqlStatement ins(m_db.handle(), "INSERT INTO homework(bid, material_id, type, title, remark, lesson_code, "
                                    "start_time, end_time, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    ins.bind(1, bid).bind(2, materialId).bind(3, type).bind(4, title).bind(5, remark).bind(6, lessonCode);
    ins.bind(7, start).bind(8, end).bind(9, now());
    return ins.run() ? m_db.lastInsertId() : 0;
}

int64_t ClassService::addSubmission(int64_t workId, int64_t uid, std::string backTime,
                                    const std::vector<std::string>& files)
{
    if (backTime.empty())
        backTime = std::to_string(now());
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    // The delete, the insert and the file rows form one transaction, so a resubmission replaces
    // the student's earlier submission for this work. If the insert fails, the whole transaction
    // is rolled back.
    m_db.exec("BEGIN");
    SqlStatement(m_db.handle(), "DELETE FROM submissions WHERE work_id = ? AND uid = ?").bind(1, workId).bind(2, uid).run();
    SqlStatement ins(m_db.handle(), "INSERT INTO submissions(work_id, uid, back_time) VALUES (?, ?, ?)");
    ins.bind(1, workId).bind(2, uid).bind(3, backTime);
    if (!ins.run()) {
        m_db.exec("ROLLBACK");
        return 0;
    }
    const int64_t sid = m_db.lastInsertId();
    // sort numbers the files 0, 1, 2 in the order given, and checkList lists them by that order.
    int sort = 0;
    for (const std::string& path : files) {
        SqlStatement(m_db.handle(), "INSERT INTO submission_files(submission_id, path, sort) VALUES (?, ?, ?)")
            .bind(1, sid)
            .bind(2, path)
            .bind(3, int64_t(sort++))
            .run();
    }
    m_db.exec("COMMIT");
    return sid;
}

bool ClassService::gradeSubmission(int64_t workId, int64_t uid, int star, const std::string& remark,
                                   std::string postTime)
{
    if (postTime.empty())
        postTime = std::to_string(now());
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    SqlStatement up(m_db.handle(), "UPDATE submissions SET star = ?, remark = ?, post_time = ? WHERE work_id = ? AND uid = ?");
    up.bind(1, int64_t(star)).bind(2, remark).bind(3, postTime).bind(4, workId).bind(5, uid);
    // Only a row that was actually updated counts, so false means this student has no submission
    // for the work.
    return up.run() && m_db.changes() > 0;
}

bool ClassService::homeworkExists(int64_t workId)
{
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    SqlStatement s(m_db.handle(), "SELECT 1 FROM homework WHERE id = ?");
    s.bind(1, workId);
    return s.next();
}

bool ClassService::studentInHomeworkClass(int64_t workId, int64_t uid)
{
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    SqlStatement s(m_db.handle(),
                   "SELECT 1 FROM homework h JOIN members m ON m.bid = h.bid WHERE h.id = ? AND m.uid = ?");
    s.bind(1, workId).bind(2, uid);
    return s.next();
}

ApiReply ClassService::classList(int64_t teacher)
{
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    const QString schoolCode = q(meta("school_code"));
    const QString schoolName = q(meta("school_name"));
    // The subquery counts each class's members, and the school code and name from meta are
    // repeated on every class entry.
    SqlStatement s(m_db.handle(), "SELECT c.bid, c.banji_code, c.banji_name, c.grade_id, c.class_id, "
                                  "(SELECT COUNT(*) FROM members m WHERE m.bid = c.bid) "
                                  "FROM classes c WHERE c.teacher_uid = ? ORDER BY c.bid");
    s.bind(1, teacher);
    QJsonArray list;
    while (s.next()) {
        list.append(QJsonObject{{QStringLiteral("bid"), QString::number(s.integer(0))},
                                {QStringLiteral("banji_code"), q(s.text(1))},
                                {QStringLiteral("banji_name"), q(s.text(2))},
                                {QStringLiteral("grade_id"), q(s.text(3))},
                                {QStringLiteral("classid"), q(s.text(4))},
                                {QStringLiteral("school_code"), schoolCode},
                                {QStringLiteral("school_name"), schoolName},
                                {QStringLiteral("count"), int(s.integer(5))}});
    }
    return ApiReply::ok(list);
}

ApiReply ClassService::memberList(int64_t teacher, const FormFields& f)
{
    int64_t bid = 0;
    // The lock is taken before ownClass because its queries do not lock. It is held through the
    // count and the page query, so total and the list come from the same state.
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    if (auto bad = ownClass(teacher, f, bid))
        return *bad;
    const Paging p = paging(f);
    // total counts every member of the class, not just those on this page. Ordering by joined and
    // then uid keeps pages stable when join times are equal.
    const int total = countOf("SELECT COUNT(*) FROM members WHERE bid = ?", bid);
    SqlStatement s(m_db.handle(), "SELECT st.uid, st.nickname, st.avatar FROM members m "
                                  "JOIN students st ON st.uid = m.uid WHERE m.bid = ? "
                                  "ORDER BY m.joined, st.uid LIMIT ? OFFSET ?");
    s.bind(1, bid).bind(2, p.size).bind(3, p.offset());
    QJsonArray list;
    while (s.next()) {
        list.append(QJsonObject{{QStringLiteral("uid"), QString::number(s.integer(0))},
                                {QStringLiteral("nickname"), q(s.text(1))},
                                {QStringLiteral("avatar"), q(s.text(2))}});
    }
    return ApiReply::ok(QJsonObject{{QStringLiteral("total"), total}, {QStringLiteral("list"), list}});
}

ApiReply ClassService::createClass(int64_t teacher, const FormFields& f)
{
    if (auto missing = FieldCheck::required(f, {"grade_id", "class_id", "nickname"}))
        return *missing;
    const QString gradeId = f.text("grade_id").trimmed();
    const QString classId = f.text("class_id").trimmed();
    // Grade and class ids must be known to the content store, which is checked before any database
    // work.
    if (m_content.gradeName(gradeId).isEmpty() || m_content.className(classId).isEmpty())
        return ApiReply::fail(UnknownGradeOrClass, QStringLiteral("年级或班级不存在"));
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    SqlStatement dup(m_db.handle(), "SELECT 1 FROM classes WHERE teacher_uid = ? AND grade_id = ? AND class_id = ?");
    dup.bind(1, teacher).bind(2, gradeId.toStdString()).bind(3, classId.toStdString());
    if (dup.next())
        return ApiReply::fail(ClassExists, QStringLiteral("您已创建过该班级"));
    // An empty code makes addClass generate the joining code. The row is then read back to return
    // the stored name and code.
    const int64_t bid = addClass(teacher, gradeId.toStdString(), classId.toStdString(),
                                 f.text("nickname").trimmed().toStdString(), {});
    if (!bid)
        return ApiReply::fail(ServerError, QStringLiteral("服务器内部错误，请稍后再试"));
    SqlStatement s(m_db.handle(), "SELECT banji_name, banji_code FROM classes WHERE bid = ?");
    s.bind(1, bid);
    s.next();
    return ApiReply::ok(QJsonObject{{QStringLiteral("bid"), QString::number(bid)},
                                    {QStringLiteral("banji_name"), q(s.text(0))},
                                    {QStringLiteral("banji_code"), q(s.text(1))},
                                    {QStringLiteral("school_code"), q(meta("school_code"))},
                                    {QStringLiteral("school_name"), q(meta("school_name"))}});
}

ApiReply ClassService::deleteClass(int64_t teacher, const FormFields& f)
{
    int64_t bid = 0;
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    if (auto bad = ownClass(teacher, f, bid))
        return *bad;
    // Members, homework, submissions and their photos go with the class (foreign keys).
    SqlStatement(m_db.handle(), "DELETE FROM classes WHERE bid = ?").bind(1, bid).run();
    return ApiReply::ok();
}

ApiReply ClassService::assignHomework(int64_t teacher, const FormFields& f)
{
    int64_t bid = 0;
    if (auto bad = FieldCheck::positiveId(f, "bid", bid))
        return *bad;
    if (auto missing = FieldCheck::required(f, {"material_id", "title", "lesson_code"}))
        return *missing;
    const std::string start = f.value("start_time");
    const std::string end = f.value("end_time");
    // A time that is given must read as a non-negative number. The fallback of -1 makes unreadable
    // text fail too.
    for (const char* n : {"start_time", "end_time"}) {
        if (f.filled(n) && f.number(n, -1) < 0)
            return ApiReply::fail(BadValue, badValue(QString::fromLatin1(n)));
    }
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    // bid is already parsed, so classAccess is called directly rather than through ownClass.
    if (Access a = classAccess(teacher, bid); a != Access::Ok)
        return classFailure(a == Access::Unknown);
    // type defaults to "1". A time that is not filled is passed as empty, so addHomework uses now
    // and a week from start.
    const int64_t id = addHomework(bid, f.text("material_id").trimmed().toStdString(),
                                   f.filled("type") ? f.text("type").trimmed().toStdString() : std::string("1"),
                                   f.text("title").trimmed().toStdString(), f.value("remark"),
                                   f.text("lesson_code").trimmed().toStdString(), f.filled("start_time") ? start : "",
                                   f.filled("end_time") ? end : "");
    if (!id)
        return ApiReply::fail(ServerError, QStringLiteral("服务器内部错误，请稍后再试"));
    return ApiReply::ok(QJsonObject{{QStringLiteral("work_id"), QString::number(id)}});
}

ApiReply ClassService::deleteHomework(int64_t teacher, const FormFields& f)
{
    int64_t id = 0;
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    if (auto bad = ownHomework(teacher, f, id))
        return *bad;
    SqlStatement(m_db.handle(), "DELETE FROM homework WHERE id = ?").bind(1, id).run();
    return ApiReply::ok();
}

ApiReply ClassService::homeworkList(int64_t teacher, const FormFields& f)
{
    int64_t bid = 0;
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    if (auto bad = ownClass(teacher, f, bid))
        return *bad;
    const Paging p = paging(f);
    const int total = countOf("SELECT COUNT(*) FROM homework WHERE bid = ?", bid);
    // Newest homework comes first by id. The title is returned under the key "kwbt".
    SqlStatement s(m_db.handle(), "SELECT id, type, bid, title, remark, start_time, end_time, material_id "
                                  "FROM homework WHERE bid = ? ORDER BY id DESC LIMIT ? OFFSET ?");
    s.bind(1, bid).bind(2, p.size).bind(3, p.offset());
    QJsonArray list;
    while (s.next()) {
        list.append(QJsonObject{{QStringLiteral("id"), QString::number(s.integer(0))},
                                {QStringLiteral("type"), q(s.text(1))},
                                {QStringLiteral("bid"), QString::number(s.integer(2))},
                                {QStringLiteral("kwbt"), q(s.text(3))},
                                {QStringLiteral("remark"), q(s.text(4))},
                                {QStringLiteral("start_time"), q(s.text(5))},
                                {QStringLiteral("end_time"), q(s.text(6))},
                                {QStringLiteral("material_id"), q(s.text(7))}});
    }
    return ApiReply::ok(QJsonObject{{QStringLiteral("total"), total}, {QStringLiteral("list"), list}});
}

ApiReply ClassService::checkList(int64_t teacher, const FormFields& f, const QString& domain)
{
    int64_t id = 0;
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    if (auto bad = ownHomework(teacher, f, id))
        return *bad;
    const Paging p = paging(f);
    const int total = countOf("SELECT COUNT(*) FROM submissions WHERE work_id = ?", id);
    // Submissions are listed in back_time order with id breaking ties, and each row runs a further
    // query for its files.
    SqlStatement s(m_db.handle(), "SELECT sb.id, st.uid, st.nickname, st.avatar, sb.star, sb.remark, sb.back_time, "
                                  "sb.post_time FROM submissions sb JOIN students st ON st.uid = sb.uid "
                                  "WHERE sb.work_id = ? ORDER BY sb.back_time, sb.id LIMIT ? OFFSET ?");
    s.bind(1, id).bind(2, p.size).bind(3, p.offset());
    QJsonArray list;
    while (s.next()) {
        QJsonArray files;
        SqlStatement fq(m_db.handle(), "SELECT id, path FROM submission_files WHERE submission_id = ? ORDER BY sort, id");
        fq.bind(1, s.integer(0));
        while (fq.next()) {
            // Both "id" and "fid" carry the same file id.
            files.append(QJsonObject{{QStringLiteral("id"), QString::number(fq.integer(0))},
                                     {QStringLiteral("fid"), QString::number(fq.integer(0))},
                                     {QStringLiteral("path"), q(fq.text(1))}});
        }
        list.append(QJsonObject{{QStringLiteral("uid"), QString::number(s.integer(1))},
                                {QStringLiteral("nickname"), q(s.text(2))},
                                {QStringLiteral("avatar"), q(s.text(3))},
                                {QStringLiteral("star_rating"), QString::number(s.integer(4))},
                                {QStringLiteral("work_remark"), q(s.text(5))},
                                {QStringLiteral("back_time"), q(s.text(6))},
                                {QStringLiteral("post_time"), q(s.text(7))},
                                {QStringLiteral("files"), files}});
    }
    // domain is passed through unchanged beside the paths.
    return ApiReply::ok(QJsonObject{{QStringLiteral("total"), total},
                                    {QStringLiteral("domain"), domain},
                                    {QStringLiteral("list"), list}});
}

ApiReply ClassService::remarkHomework(int64_t teacher, const FormFields& f)
{
    int64_t id = 0, sid = 0;
    if (auto bad = FieldCheck::positiveId(f, "work_id", id))
        return *bad;
    if (auto bad = FieldCheck::positiveId(f, "sid", sid))
        return *bad;
    if (auto missing = FieldCheck::required(f, {"remark", "star"}))
        return *missing;
    // A missing or unreadable star becomes -1, and anything outside 1 to 5 is refused before the
    // lock is taken.
    const long long star = f.number("star", -1);
    if (star < 1 || star > 5)
        return ApiReply::fail(BadValue, badValue(QStringLiteral("star")));
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    if (Access a = homeworkAccess(teacher, id); a != Access::Ok)
        return homeworkFailure(a == Access::Unknown);
    // The "sid" field is used as the student uid of the submission being graded.
    if (!gradeSubmission(id, sid, int(star), f.value("remark"), {}))
        return ApiReply::fail(UnknownSubmission, QStringLiteral("该学生尚未提交此作业"));
    return ApiReply::ok();
}

ApiReply ClassService::searchCharacter(int64_t teacher, const FormFields& f)
{
    if (!f.filled("character"))
        return ApiReply::fail(MissingField, missingField(QStringLiteral("character")));
    const QString character = f.text("character").trimmed();
    const QString vid = f.text("material_id").trimmed();
    const QJsonArray found = m_content.findCharacters(vid, character);
    // A search that finds nothing returns an error and leaves the history untouched.
    if (found.isEmpty())
        return ApiReply::fail(CharacterNotFound, QStringLiteral("教材中没有找到“%1”字").arg(character));
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    // One entry per character and edition, the latest search first.
    SqlStatement(m_db.handle(), "DELETE FROM search_history WHERE teacher_uid = ? AND vid = ? AND kwsz = ?")
        .bind(1, teacher)
        .bind(2, vid.toStdString())
        .bind(3, character.toStdString())
        .run();
    SqlStatement(m_db.handle(), "INSERT INTO search_history(teacher_uid, vid, kwsz, at) VALUES (?, ?, ?, ?)")
        .bind(1, teacher)
        .bind(2, vid.toStdString())
        .bind(3, character.toStdString())
        .bind(4, now())
        .run();
    return ApiReply::ok(found);
}

ApiReply ClassService::searchHistory(int64_t teacher, const FormFields& f)
{
    const std::string vid = f.text("material_id").trimmed().toStdString();
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    // Returns the latest 30 searches for this teacher and material, with id breaking ties between
    // searches in the same second.
    SqlStatement s(m_db.handle(), "SELECT vid, kwsz FROM search_history WHERE teacher_uid = ? AND vid = ? "
                                  "ORDER BY at DESC, id DESC LIMIT 30");
    s.bind(1, teacher).bind(2, vid);
    QJsonArray list;
    while (s.next())
        list.append(QJsonObject{{QStringLiteral("vid"), q(s.text(0))}, {QStringLiteral("kwsz"), q(s.text(1))}});
    return ApiReply::ok(list);
}
