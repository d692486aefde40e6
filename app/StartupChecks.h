#pragma once
#include <QStringList>
#include <functional>

class QSettings;
class InstanceLock;

// The start-up decisions that come before the application object: god mode, the
// single-instance and updater checks, and the graphics mode of the start-up ini.
class StartupChecks
{
public:
    // Executable name of the updater that the splash window hands over to.
    static const QString updaterName;
    static const QString updaterStartArg;   // "/updata_start", counted only as argv[1]
    static const QString godModeArg;        // "--im-god"
    static const QString restartKey;        // "restart_ra"
    static const QString restartMarker;     // "ogltype"
    static const QString oglTypeKey;        // "ogltype"

    // Fills the executable names of the running processes; false when they cannot be read.
    using ProcessLister = std::function<bool(QStringList* names)>;
    static bool readRunningProcesses(QStringList* names);

    static QStringList arguments(int argc, char** argv);
    // 1 when an argument after the program name is exactly "--im-god".
    static int godMode(const QStringList& argv);

    // Opens the start-up ini (UTF-8); the caller owns it.
    static QSettings* openIni(const QString& path);

    // True when this process must end at once (silently, exit code 0).
    static bool mustEnd(const QStringList& argv, QSettings& ini, InstanceLock& lock,
                        const ProcessLister& processes = readRunningProcesses);
    // The updater part alone: true when the updater runs and argv[1] is not "/updata_start".
    static bool updaterBlocks(const QStringList& argv, const ProcessLister& processes);

    // "ogltype", default 1.
    static int oglType(QSettings& ini);
    // Sets the graphics attributes; must run before the application object exists.
    static void applyGraphicsMode(int oglType);
};
