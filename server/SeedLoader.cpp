/*
 * Loads the seed JSON into the services in dependency order: school, then teachers, then each
 * class with its members and homework, then each homework's submissions and grades. Classes name
 * their teacher by username, which is looked up in a map of the uids createTeacher returned. If a
 * teacher is not added, that teacher's classes are skipped together with everything inside them.
 * Each failed step counts as one problem and loading goes on; only some failures are also logged
 * to stderr.
 */
#include "SeedLoader.h"

#include "AccountService.h"
#include "ClassService.h"

#include <QJsonArray>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// A missing or null key gives the fallback. Other values pass through QVariant, so a JSON number
// 1001 becomes "1001" and a string is returned unchanged.
std::string str(const QJsonObject& o, const char* key, const char* fallback = "")
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    return v.toVariant().toString().toStdString();
}

} // namespace

SeedLoader::SeedLoader(AccountService& accounts, ClassService& classes)
    : m_accounts(accounts)
    , m_classes(classes)
{
}

int SeedLoader::apply(const QJsonObject& seed)
{
    int problems = 0;
    const QJsonObject school = seed.value(QStringLiteral("school")).toObject();
    m_classes.setSchool(str(school, "school_code"), str(school, "school_name"));

    std::map<std::string, int64_t> teachers;
    for (const QJsonValue& tv : seed.value(QStringLiteral("teachers")).toArray()) {
        const QJsonObject t = tv.toObject();
        const std::string username = str(t, "username");
        // school_cache defaults to 1 when the key is missing or not a number.
        const int64_t uid = m_accounts.createTeacher(username, str(t, "password"), str(t, "nickname"),
                                                     str(t, "avatar"), t.value(QStringLiteral("school_cache")).toInt(1));
        // A uid of 0 means the teacher was not added. The username is then left out of the map, so
        // any class that names it also counts as a problem later.
        if (!uid) {
            std::fprintf(stderr, "seed: teacher %s not added\n", username.c_str());
            ++problems;
            continue;
        }
        teachers[username] = uid;
    }

    for (const QJsonValue& cv : seed.value(QStringLiteral("classes")).toArray()) {
        const QJsonObject c = cv.toObject();
        // The class's "teacher" field holds a username, not a uid.
        auto teacher = teachers.find(str(c, "teacher"));
        if (teacher == teachers.end()) {
            std::fprintf(stderr, "seed: class of unknown teacher %s\n", str(c, "teacher").c_str());
            ++problems;
            continue;
        }
        const int64_t bid = m_classes.addClass(teacher->second, str(c, "grade_id"), str(c, "class_id"),
                                               str(c, "teacher_name"), str(c, "banji_code"));
        // A class that was not added is counted without a message, and its members and homework
        // are skipped.
        if (!bid) {
            ++problems;
            continue;
        }
        for (const QJsonValue& mv : c.value(QStringLiteral("members")).toArray()) {
            const QJsonObject m = mv.toObject();
            // The uid may be given as a JSON number or as a string, because str turns both into
            // text. Text that is not a number parses as 0.
            const int64_t uid = m_classes.addStudent(std::strtoll(str(m, "uid").c_str(), nullptr, 10), str(m, "nickname"),
                                                     str(m, "avatar"));
            // If addStudent fails, addMember is not called, and the two steps together count as a
            // single problem.
            if (!uid || !m_classes.addMember(bid, uid))
                ++problems;
        }
        for (const QJsonValue& hv : c.value(QStringLiteral("homework")).toArray()) {
            const QJsonObject h = hv.toObject();
            // type defaults to "1" when the seed leaves it out.
            const int64_t work = m_classes.addHomework(bid, str(h, "material_id"), str(h, "type", "1"), str(h, "title"),
                                                       str(h, "remark"), str(h, "lesson_code"), str(h, "start_time"),
                                                       str(h, "end_time"));
            if (!work) {
                ++problems;
                continue;
            }
            for (const QJsonValue& sv : h.value(QStringLiteral("submissions")).toArray()) {
                const QJsonObject s = sv.toObject();
                // The submission's uid is not checked against the class members here;
                // addSubmission decides whether it is accepted.
                const int64_t uid = std::strtoll(str(s, "uid").c_str(), nullptr, 10);
                std::vector<std::string> files;
                for (const QJsonValue& f : s.value(QStringLiteral("files")).toArray())
                    files.push_back(f.toString().toStdString());
                if (!m_classes.addSubmission(work, uid, str(s, "back_time"), files)) {
                    std::fprintf(stderr, "seed: submission of %lld not added\n", static_cast<long long>(uid));
                    ++problems;
                    continue;
                }
                // star may be a number or a numeric string. A grade is stored only when star is
                // positive and post_time is present. The result of gradeSubmission is not checked
                // or counted.
                const int star = s.value(QStringLiteral("star")).toVariant().toInt();
                if (star > 0 && !str(s, "post_time").empty())
                    m_classes.gradeSubmission(work, uid, star, str(s, "remark"), str(s, "post_time"));
            }
        }
    }
    return problems;
}
