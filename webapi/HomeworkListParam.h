#pragma once

#include <QString>

// Request record of the homework list (id = class id) and of the check list (id = homework id).
struct HomeworkListParam
{
    QString token;  // empty: the signed-in token
    QString platform;  // empty: "1"
    int id = 0;
    int page = 0;  // 1-based
    int page_size = 0;  // 0: 20
};
