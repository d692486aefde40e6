/*
 * Runs the request-building and result-parsing test suites in one process and returns their summed
 * failure counts as the exit code.
 */
#include "NetTestSupport.h"

int runWebApiRequestTests(int argc, char** argv);
int runWebApiResultTests(int argc, char** argv);

int main(int argc, char** argv)
{
    // Prepares the test environment before the application object is constructed.
    NetTestSupport::prepareEnvironment();
    QGuiApplication app(argc, argv);
    int failed = runWebApiRequestTests(argc, argv);
    failed += runWebApiResultTests(argc, argv);
    return failed;
}
