#include "app/AppStartup.h"
#include "app/CrashHandler.h"

int main(int argc, char* argv[])
{
    // The crash report runs as a process of its own: the crashed one cannot draw.
    if (CrashHandler::isReportMode(argc, argv))
        return CrashHandler::runReport(argc, argv);
    CrashHandler::install();
    return AppStartup::run(argc, argv);
}
