#include <QApplication>
#include <QtTest>

QObject* makeLoggerTests();
QObject* makeStartupTests();
QObject* makeCrashTests();
QObject* makeGlobalTests();

int main(int argc, char** argv)
{
    // Quick windows of the message box render without OpenGL here.
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    int failures = 0;
    for (QObject* t : {makeLoggerTests(), makeStartupTests(), makeCrashTests(), makeGlobalTests()}) {
        failures += QTest::qExec(t, argc, argv);
        delete t;
    }
    return failures;
}
