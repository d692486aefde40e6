/*
 * Static helpers for the request envelope. installUuid keeps one hex-encoded identifier in the
 * user's native settings. osName gathers Windows version facts into a WindowsVersion and maps them
 * to a product name through windowsName; on other systems it uses Qt's pretty name. sign hashes
 * the build-time key followed by the ordered parameters.
 */
#include "net/Toolset.h"

#include "BuildConfig.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QSysInfo>
#include <QUuid>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifndef TSY_SIGN_KEY
#error "TSY_SIGN_KEY must come from the build configuration"
#endif

QString Toolset::installUuid()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                       QStringLiteral("tsy_xwb"), QStringLiteral("tsy"));
    settings.beginGroup(QStringLiteral("install"));
    QByteArray stored = settings.value(QStringLiteral("install_uuid")).toByteArray();
    settings.endGroup();

    // The identifier is created only on the first call; after that, every call reads the stored
    // value back.
    if (stored.isEmpty()) {
        QString uuid = QUuid::createUuid().toString();
        uuid.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
        // It is stored as upper-case hex of the UTF-8 text. For example, "TSY-ab12" is stored as
        // "5453592D61623132".
        stored = (QStringLiteral("TSY-") + uuid).toUtf8().toHex().toUpper();
        settings.beginGroup(QStringLiteral("install"));
        settings.setValue(QStringLiteral("install_uuid"), stored);
        settings.endGroup();
        settings.sync();
    }
    // Decoding reverses the hex step. Upper-casing turns the UUID's lower-case hex digits into
    // capitals, so "TSY-ab12" comes back as "TSY-AB12".
    return QString::fromUtf8(QByteArray::fromHex(stored)).toUpper();
}

QString Toolset::windowsName(const WindowsVersion& v)
{
    // The NT version numbers are checked first. Only when they give neither 10.0 nor 6.3 does the
    // GetVersionExW table decide, and without that data the name is empty.
    if (v.ntMajor == 10 && v.ntMinor == 0)
        return QStringLiteral("Microsoft Windows 10");
    if (v.ntMajor == 6 && v.ntMinor == 3)
        return QStringLiteral("Microsoft Windows 8.1");
    if (!v.haveVersionEx)
        return QString();

    const bool workstation = v.productType == 1;
    // Major and minor are packed into one key, so 5.2 becomes 502 and 4.10 becomes 410.
    const int mm = v.major * 100 + v.minor;
    switch (mm) {
    // For 4.0 the platform id decides between the NT 4.0 and 95 names; any other platform id gives
    // an empty name.
    case 400:
        if (v.platformId == 2)
            return QStringLiteral("Microsoft Windows NT 4.0");
        if (v.platformId == 1)
            return QStringLiteral("Microsoft Windows 95");
        return QString();
    case 410:
        return QStringLiteral("Microsoft Windows 98");
    case 490:
        return QStringLiteral("Microsoft Windows Me");
    case 500:
        return QStringLiteral("Microsoft Windows 2000");
    case 501:
        return QStringLiteral("Microsoft Windows XP");
    case 502:
        if (workstation && v.processorArchitecture == 9)
            return QStringLiteral("Microsoft Windows XP Professional x64 Edition");
        if (v.serverR2 != 0)
            return QStringLiteral("Microsoft Windows Server 2003 R2");
        return QStringLiteral("Microsoft Windows Server 2003");
    case 600:
        return workstation ? QStringLiteral("Microsoft Windows Vista") : QStringLiteral("Microsoft Windows Server 2008");
    case 601:
        return workstation ? QStringLiteral("Microsoft Windows 7") : QStringLiteral("Microsoft Windows Server 2008 R2");
    case 602:
        return workstation ? QStringLiteral("Microsoft Windows 8") : QStringLiteral("Microsoft Windows Server 2012");
    default:
        return QString();
    }
}

QString Toolset::osName()
{
#ifdef Q_OS_WIN
    WindowsVersion v;
    // ntMajor and ntMinor stay 0 when the library or the export is missing, and that makes
    // windowsName skip the first two checks.
    if (HMODULE ntdll = ::LoadLibraryW(L"ntdll.dll")) {
        using RtlGetNtVersionNumbersFn = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
        auto fn = reinterpret_cast<RtlGetNtVersionNumbersFn>(::GetProcAddress(ntdll, "RtlGetNtVersionNumbers"));
        if (fn) {
            DWORD maj = 0, min = 0, build = 0;
            fn(&maj, &min, &build);
            v.ntMajor = int(maj);
            v.ntMinor = int(min);
        }
        ::FreeLibrary(ntdll);
    }
    SYSTEM_INFO si = {};
    ::GetSystemInfo(&si);
    OSVERSIONINFOEXW vi = {};
    vi.dwOSVersionInfoSize = sizeof(vi);
#ifdef _MSC_VER
#pragma warning(suppress : 4996)
#endif
    // The structure is the extended form, cast to the base type; its size field tells the call to
    // fill the product type as well.
    if (::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&vi))) {
        v.haveVersionEx = true;
        v.major = int(vi.dwMajorVersion);
        v.minor = int(vi.dwMinorVersion);
        v.platformId = int(vi.dwPlatformId);
        v.productType = int(vi.wProductType);
    }
    v.processorArchitecture = int(si.wProcessorArchitecture);
    // Used by windowsName only for version 5.2 that is not the x64 workstation case.
    v.serverR2 = ::GetSystemMetrics(89);
    return windowsName(v);
#else
    return QSysInfo::prettyProductName();
#endif
}

QString Toolset::sign(const QMap<QString, QString>& params)
{
    // QMap iterates in ascending QString order, which is the order the service signs in.
    QString text = QStringLiteral(TSY_SIGN_KEY);
    // Example: the map {b:"2", a:"1"} gives the text key+"a1b2", whatever order the entries were
    // added in.
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        text += it.key();
        text += it.value();
    }
    // The MD5 of the UTF-8 text becomes 32 upper-case hex characters.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}
