#include "app/StartupChecks.h"
#include "app/InstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

const QString StartupChecks::updaterName = QStringLiteral("updata");
const QString StartupChecks::updaterStartArg = QStringLiteral("/updata_start");
const QString StartupChecks::godModeArg = QStringLiteral("--im-god");
const QString StartupChecks::restartKey = QStringLiteral("restart_ra");
const QString StartupChecks::restartMarker = QStringLiteral("ogltype");
const QString StartupChecks::oglTypeKey = QStringLiteral("ogltype");

QStringList StartupChecks::arguments(int argc, char** argv)
{
    QStringList list;
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

int StartupChecks::godMode(const QStringList& argv)
{
    for (int i = 1; i < argv.size(); ++i) {
        if (argv.at(i) == godModeArg)
            return 1;
    }
    return 0;
}

QSettings* StartupChecks::openIni(const QString& path)
{
    auto* ini = new QSettings(path, QSettings::IniFormat);
    ini->setIniCodec("UTF-8");
    return ini;
}

bool StartupChecks::readRunningProcesses(QStringList* names)
{
    if (!names)
        return false;
    QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    bool any = false;
    for (const QString& entry : entries) {
        bool isPid = false;
        entry.toInt(&isPid);
        if (!isPid)
            continue;
        any = true;
        // The image's file name when we may read it, else the kernel's command name.
        QString name = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
        if (!name.isEmpty()) {
            if (name.endsWith(QLatin1String(" (deleted)")))
                name.chop(10);
            name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
        } else {
            QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
            if (!comm.open(QIODevice::ReadOnly))
                continue;
            name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        }
        names->append(name);
    }
    return any;
}

bool StartupChecks::updaterBlocks(const QStringList& argv, const ProcessLister& processes)
{
    QStringList names;
    if (!processes || !processes(&names))
        return false; // cannot look: let the client run
    for (const QString& name : qAsConst(names)) {
        if (name == updaterName)
            return !(argv.size() > 1 && argv.at(1) == updaterStartArg);
    }
    return false;
}

bool StartupChecks::mustEnd(const QStringList& argv, QSettings& ini, InstanceLock& lock, const ProcessLister& processes)
{
    const QString marker = ini.value(restartKey).toString();
    const bool restarted = !marker.isEmpty() && marker == restartMarker;
    if (lock.tryAcquire() != InstanceLock::Acquired) {
        if (!restarted)
            return true;
        // A self-restart for the software renderer: the old process may still hold
        // the lock; take it over once it is gone.
        lock.acquireWhenFree();
    }
    // The marker is for this one start only, also when the old process was already
    // gone; left behind it would let a later second instance through.
    if (restarted) {
        ini.remove(restartKey);
        ini.sync();
    }
    return updaterBlocks(argv, processes);
}

int StartupChecks::oglType(QSettings& ini)
{
    return ini.value(oglTypeKey, 1).toInt();
}

void StartupChecks::applyGraphicsMode(int oglType)
{
    // Every context shares with the global one, which the set-up then checks.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (oglType == 1) {
        QCoreApplication::setAttribute(Qt::AA_UseOpenGLES);
    } else {
        QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
        // The attribute only acts on Windows; Mesa's software rasteriser is the Linux form.
        qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    }
}
