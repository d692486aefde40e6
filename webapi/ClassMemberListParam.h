#pragma once

#include <QString>

// Request record of one page of class members.
struct ClassMemberListParam
{
    QString token;  // empty: the signed-in token
    QString platform;  // empty: "1"
    int bid = 0;  // class id
    int page = 0;  // 1-based
    int page_size = 0;  // 0: 20
};
