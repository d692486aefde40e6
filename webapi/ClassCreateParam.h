#pragma once

#include <QString>

// Request record of class creation.
struct ClassCreateParam
{
    QString token;  // empty: the signed-in token
    QString platform;  // empty: "1"
    int grade_id = 0;  // from the grade list
    int class_id = 0;  // from the internal class list
    int type = 0;  // not sent: the request always carries "1"
    QString nickname;  // display name of the new class
};
