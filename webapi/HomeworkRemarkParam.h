#pragma once

#include <QString>

// Request record of the grading of one submission.
struct HomeworkRemarkParam
{
    QString token;  // empty: the signed-in token
    QString platform;  // empty: "1"
    int work_id = 0;
    int sid = 0;  // the student's user id
    QString remark;  // the teacher's comment
    int star = 0;  // star rating
};
