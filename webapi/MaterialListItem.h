#pragma once

#include <QString>

// One textbook edition of the material list.
struct MaterialListItem
{
    QString vid;
    QString vname;
    QString grade_table_name;
    QString course_table_name;
    QString audio_show;
    QString is_qianbi;
};
