#pragma once

#include <QString>

// Request record of sign-in, registration and password reset; empty fields take
// the envelope defaults.
struct UserParam
{
    QString username;  // mobile number
    QString password;  // the new one for a reset
    QString app_version;  // empty: " "
    QString device_id;  // empty: installation identifier
    QString device_system;  // empty: system name
    QString device_version;  // empty: system name
    QString device_name;  // empty: " "
    QString platform;  // empty: "1"
    QString type;  // empty: "1" (sign-in only)
    QString verify_code;  // SMS code (registration and reset)
};
