/*
 * Finds the running executable and derives the application directory, the start-up ini path and
 * the two server base addresses from it. exePath feeds exeDir and exeBaseName. appDir prefers
 * TSY_APP_DIR, and iniPath joins appDir with the base name. hostSetting reopens that ini on every
 * call and falls back to the compiled-in address.
 */
#include "app/AppEnvironment.h"
#include "BuildConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString AppEnvironment::exePath()
{
    // The kernel's link names the image even when argv[0] is a relative or made-up name.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString AppEnvironment::exeDir()
{
    const QString path = exePath();
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // "/opt/tsy/client" gives "/opt/tsy"; "/client" has its slash at 0 and gives "/"; an empty
    // path has no slash (-1) and gives an empty directory.
    return slash <= 0 ? (slash == 0 ? QStringLiteral("/") : QString()) : path.left(slash);
}

QString AppEnvironment::exeBaseName()
{
    QString name = exePath();
    // lastIndexOf returns -1 when there is no slash, so +1 keeps the whole name; "client.bin.x"
    // becomes "client.bin" below, and a name without a dot stays whole.
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString AppEnvironment::appDir()
{
    const QString overridden = qEnvironmentVariable("TSY_APP_DIR");
    if (!overridden.isEmpty()) {
        // A relative override is resolved against the current working directory, and cleanPath
        // drops "." segments, doubled slashes and any trailing slash.
        QString dir = QDir::cleanPath(QDir(overridden).absolutePath());
        return dir;
    }
    return exeDir();
}

QString AppEnvironment::iniPath()
{
    return QStringLiteral("%1/%2.ini").arg(appDir(), exeBaseName());
}

QString AppEnvironment::hostSetting(const char* key, const char* compiledIn)
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    // A missing ini file or key reads as empty, which selects the compiled-in host.
    QString host = ini.value(QLatin1String(key)).toString().trimmed();
    if (host.isEmpty())
        host = QString::fromUtf8(compiledIn);
    if (!host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    return host;
}

QString AppEnvironment::apiHost()
{
    return hostSetting("api_host", TSY_API_HOST);
}

QString AppEnvironment::contentHost()
{
    return hostSetting("content_host", TSY_CONTENT_HOST);
}
