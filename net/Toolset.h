#pragma once

#include <QMap>
#include <QObject>
#include <QString>

// Static helpers of the request envelope: installation identifier, system name, signature.
class Toolset : public QObject
{
    Q_OBJECT
public:
    // What the Windows version queries report; the naming below is a pure function of it.
    struct WindowsVersion
    {
        int ntMajor = 0;          // RtlGetNtVersionNumbers, 0 when unavailable
        int ntMinor = 0;
        bool haveVersionEx = false;  // GetVersionExW succeeded
        int major = 0;
        int minor = 0;
        int platformId = 0;
        int productType = 0;      // 1 = workstation
        int processorArchitecture = 0;  // 9 = x64
        int serverR2 = 0;         // GetSystemMetrics(SM_SERVERR2)
    };

    // "TSY-" + UUID in upper case, created once and kept in the user's native settings.
    static QString installUuid();
    // On Windows the table of windowsName(); elsewhere the distribution's pretty name.
    static QString osName();
    static QString windowsName(const WindowsVersion& v);
    // MD5 over the key, then every key and value in ascending key order; upper-case hex.
    static QString sign(const QMap<QString, QString>& params);
};
