#include "app/CrashHandler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Each case crashes a forked child; the report process is replaced by /bin/echo, which
// writes the arguments it was started with.
class TstCrash : public QObject
{
    Q_OBJECT

    static void crashWith(int sig)
    {
        if (sig == SIGSEGV) {
            int* volatile p = nullptr; // the compiler cannot see it is null
            *p = 1;
        }
        ::raise(sig);
    }

    // Forks a child that works in `dir` and runs `body` there (exit 90 when it cannot get
    // there, 91 when `body` returns); waits for it. On return *child is its pid and *status
    // its wait status, unless the test has failed.
    template <typename Body>
    static void runInChild(const QTemporaryDir& dir, Body body, pid_t* child, int* status)
    {
        const QByteArray dirPath = QFile::encodeName(dir.path());
        *child = ::fork();
        QVERIFY(*child >= 0);
        if (*child == 0) {
            if (::chdir(dirPath.constData()) != 0)
                ::_exit(90);
            body();
            ::_exit(91); // not reached
        }
        QCOMPARE(::waitpid(*child, status, 0), *child);
    }

private slots:
    void fatalSignalWritesDumpAndStartsReport_data()
    {
        QTest::addColumn<int>("sig");
        QTest::addColumn<QString>("name");
        QTest::newRow("segmentation fault") << SIGSEGV << "SIGSEGV";
        QTest::newRow("abort") << SIGABRT << "SIGABRT";
        QTest::newRow("bus error") << SIGBUS << "SIGBUS";
        QTest::newRow("arithmetic") << SIGFPE << "SIGFPE";
        QTest::newRow("illegal instruction") << SIGILL << "SIGILL";
    }
    void fatalSignalWritesDumpAndStartsReport()
    {
        QFETCH(int, sig);
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A stale dump is replaced, not appended to.
        {
            QFile old(dir.filePath(QStringLiteral("crash.dmp")));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(100000, 'z'));
        }
        pid_t child = 0;
        int status = 0;
        runInChild(dir, [sig] {
            const int out = ::open("report.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, STDOUT_FILENO);
            CrashHandler::install(QByteArrayLiteral("/bin/echo"));
            crashWith(sig);
        }, &child, &status);
        if (QTest::currentTestFailed())
            return;
        // The report process ran in place of the crashed one and ended normally.
        QVERIFY2(WIFEXITED(status), qPrintable(QString::number(status)));
        QCOMPARE(WEXITSTATUS(status), 0);

        QFile report(dir.filePath(QStringLiteral("report.txt")));
        QVERIFY(report.open(QIODevice::ReadOnly));
        QCOMPARE(report.readAll().trimmed(), QByteArray("--crash-report ") + QByteArray::number(sig));

        QFile dump(dir.filePath(QStringLiteral("crash.dmp")));
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(dump.readAll());
        QVERIFY(!text.contains(QLatin1Char('z')));
        QVERIFY2(text.contains(QStringLiteral("signal: %1 (%2)").arg(sig).arg(name)), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("pid: %1").arg(child)));
        // The faulting thread is the child's main thread, whose id is the pid.
        QVERIFY(text.contains(QStringLiteral("thread: %1").arg(child)));
        const int bt = text.indexOf(QStringLiteral("backtrace:\n"));
        QVERIFY(bt > 0);
        const QStringList frames = text.mid(bt + 11).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(frames.size() >= 3, qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("tst_app")));
    }

    void withoutReportProgramTheSignalKills()
    {
        QTemporaryDir dir;
        pid_t child = 0;
        int status = 0;
        runInChild(dir, [] {
            CrashHandler::install(QByteArrayLiteral("/nonexistent/reporter"));
            ::raise(SIGABRT);
        }, &child, &status);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGABRT);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("crash.dmp"))));
    }

    void reportModeIsOnlyTheFirstArgument_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("report");
        QTest::newRow("report") << QStringList{"Tessaly", "--crash-report", "11"} << true;
        QTest::newRow("later") << QStringList{"Tessaly", "--im-god", "--crash-report"} << false;
        QTest::newRow("none") << QStringList{"Tessaly"} << false;
    }
    void reportModeIsOnlyTheFirstArgument()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, report);
        QList<QByteArray> bytes;
        QVector<char*> argv;
        for (const QString& a : args)
            bytes << a.toUtf8();
        for (QByteArray& b : bytes)
            argv << b.data();
        QCOMPARE(CrashHandler::isReportMode(argv.size(), argv.data()), report);
    }
};

QObject* makeCrashTests() { return new TstCrash; }
#include "tst_crash.moc"
