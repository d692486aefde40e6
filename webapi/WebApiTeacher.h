#pragma once

#include "net/WebApiBase.h"
#include "webapi/HomeworkAssignParam.h"
#include "webapi/HomeworkListParam.h"
#include "webapi/HomeworkRemarkParam.h"

// Homework operations; every URL has the prefix "pc/v1/". The token follows the token rule;
// an empty record platform goes out as "1". Refused (null, nothing sent) with a null record.
//
// | operation            | path                     | parts                                                 | result                          |
// |----------------------|--------------------------|-------------------------------------------------------|---------------------------------|
// | assignHomework       | teacher/homework/assign  | token platform material_id bid type title remark      | WebApiHomeworkerResult          |
// |                      |                          | lesson_code start_time end_time                       |                                 |
// | deleteHomework       | teacher/homework/delete  | token platform work_id                                | MxJsonResult                    |
// | getHomeworkList      | teacher/homework/list    | token platform bid (= id) page page_size (0 -> 20)    | WebApiHomeworkerListResult      |
// | getHomeworkCheckList | teacher/homework/check   | token platform work_id (= id) page page_size (0 -> 20)| WebApiHomeworkerCheckListResult |
// | remarkHomework       | teacher/homework/remark  | token platform work_id sid remark star                | MxJsonResult                    |
class WebApiTeacher : public WebApiBase
{
    Q_OBJECT
public:
    explicit WebApiTeacher(QObject* context = nullptr, QObject* parent = nullptr);

    MxHttpRequest* assignHomework(const HomeworkAssignParam* param, Callback callback);
    MxHttpRequest* deleteHomework(const QString& platform, int work_id, Callback callback);
    MxHttpRequest* getHomeworkList(const HomeworkListParam* param, Callback callback);
    MxHttpRequest* getHomeworkCheckList(const HomeworkListParam* param, Callback callback);
    MxHttpRequest* remarkHomework(const HomeworkRemarkParam* param, Callback callback);

    const QString urlAssignHomework;
    const QString urlDeleteHomework;
    const QString urlHomeworkList;
    const QString urlHomeworkCheckList;
    const QString urlRemarkHomework;

private:
    MxHttpRequest* postPage(const QString& url, const QString& idKey, const HomeworkListParam* param,
                            Callback callback);
};
