#pragma once

#include <QString>

// Request record of a homework assignment.
struct HomeworkAssignParam
{
    QString token;  // empty: the signed-in token
    QString platform;  // empty: "1"
    int material_id = 0;  // textbook edition id
    int bid = 0;  // class id
    int type = 0;  // homework type
    QString title;  // lesson title
    QString remark;  // the teacher's note
    QString lesson_code;  // lesson KWURL
    QString start_time;
    QString end_time;
};
