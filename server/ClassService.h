#pragma once

#include "ApiReply.h"
#include "ContentStore.h"
#include "Database.h"
#include "FormFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Classes, members, homework, submissions and the character search history of signed-in teachers.
// Every operation takes the teacher's uid and only ever touches that teacher's classes.
class ClassService
{
public:
    ClassService(Database& db, const ContentStore& content);

    ApiReply classList(int64_t teacher);
    ApiReply memberList(int64_t teacher, const FormFields& f);
    ApiReply createClass(int64_t teacher, const FormFields& f);
    ApiReply deleteClass(int64_t teacher, const FormFields& f);

    ApiReply assignHomework(int64_t teacher, const FormFields& f);
    ApiReply deleteHomework(int64_t teacher, const FormFields& f);
    ApiReply homeworkList(int64_t teacher, const FormFields& f);
    // `domain` is the address the photo paths are relative to.
    ApiReply checkList(int64_t teacher, const FormFields& f, const QString& domain);
    ApiReply remarkHomework(int64_t teacher, const FormFields& f);

    ApiReply searchCharacter(int64_t teacher, const FormFields& f);
    ApiReply searchHistory(int64_t teacher, const FormFields& f);

    // Used by the seed and the admin interface.
    int64_t addClass(int64_t teacher, const std::string& gradeId, const std::string& classId,
                     const std::string& teacherName, std::string code);
    int64_t addStudent(int64_t uid, const std::string& nickname, const std::string& avatar);
    bool addMember(int64_t bid, int64_t uid);
    int64_t addHomework(int64_t bid, const std::string& materialId, const std::string& type, const std::string& title,
                        const std::string& remark, const std::string& lessonCode, std::string start, std::string end);
    // Adds (or replaces) a student's submission with its photo paths; returns its id or 0.
    int64_t addSubmission(int64_t workId, int64_t uid, std::string backTime, const std::vector<std::string>& files);
    bool gradeSubmission(int64_t workId, int64_t uid, int star, const std::string& remark, std::string postTime);
    // Class of a joining code, 0 when unknown.
    int64_t classByCode(const std::string& code);
    bool homeworkExists(int64_t workId);
    bool studentInHomeworkClass(int64_t workId, int64_t uid);

    void setSchool(const std::string& code, const std::string& name);

private:
    enum class Access { Ok, Unknown, NotYours };
    Access classAccess(int64_t teacher, int64_t bid);
    Access homeworkAccess(int64_t teacher, int64_t workId);
    // The class ("bid") or homework ("work_id") of a request, checked to be the teacher's own;
    // the refusing reply otherwise. The caller holds the database lock.
    std::optional<ApiReply> ownClass(int64_t teacher, const FormFields& f, int64_t& bid);
    std::optional<ApiReply> ownHomework(int64_t teacher, const FormFields& f, int64_t& workId);
    // The count of a "SELECT COUNT(*) ... WHERE x = ?" query.
    int countOf(const char* sql, int64_t id);
    std::string newJoiningCode();
    std::string meta(const char* key);

    Database& m_db;
    const ContentStore& m_content;
};
