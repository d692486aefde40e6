#pragma once

#include <QString>

// Request record of the password change of a signed-in teacher.
struct ModifyPasswordParam
{
    QString token;  // empty: the signed-in token
    QString password;  // current password
    QString newpassword;
    QString platform;  // empty: "1"
};
