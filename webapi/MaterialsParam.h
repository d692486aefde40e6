#pragma once

#include <QString>

// Request record of the textbook endpoints; each operation reads only its own fields.
struct MaterialsParam
{
    QString token;  // empty: the signed-in token
    QString platform;  // empty: "1"
    int term = 0;  // 1 or 2
    int grade_id = 0;  // 1 to 6
    QString lesson_code;  // a lesson's KWURL
    QString character;  // one character
    int material_id = 0;  // the edition's vid
};
