#pragma once

#include <QString>

// One member of a class.
struct WebApiClassMemberItem
{
    QString nickname;
    QString uid;
    QString avatar;  // image address
};
