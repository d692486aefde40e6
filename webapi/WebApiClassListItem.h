#pragma once

#include <QString>

// One class of the teacher.
struct WebApiClassListItem
{
    QString bid;  // class id
    QString banji_code;  // joining code
    QString banji_name;
    QString grade_id;
    QString classid;
    QString school_code;
    QString school_name;
    int count = 0;  // members
};
