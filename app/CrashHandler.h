#pragma once
#include <QByteArray>

// Fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) write "crash.dmp" in the
// current directory (signal, thread, backtrace) and then replace the process with this
// executable in the report mode, which only shows the apology box. The handler uses
// only async-signal-safe calls.
class CrashHandler
{
public:
    static const char* const reportArg; // "--crash-report"

    // Installs the handler; the report is shown by reporterExe (default: this executable).
    static void install(const QByteArray& reporterExe = QByteArray());

    // argv[1] is the report switch.
    static bool isReportMode(int argc, char** argv);
    // The report process: the box, then the exit code of a death by that signal.
    static int runReport(int argc, char** argv);
};
