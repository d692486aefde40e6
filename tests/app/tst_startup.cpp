/*
 * Qt Test cases for the client's start-up: environment lookups (app dir, ini path, hosts),
 * command-line and process-list checks, the single-instance lock and the ini restart marker, the
 * renderer fallback, and the application font. init gives every test, and every data row, a fresh
 * temporary directory and a MessageBoxRecorder that answers questions with Cancel, so no dialog
 * waits for a person and every box can be inspected. cleanup drops the recorder and clears
 * TSY_APP_DIR so that one case's override does not leak into the next. Most process lists come
 * from lister() rather than the system. Instances are created through makeStartupTests, not
 * QTEST_MAIN.
 */
#include "app/AppEnvironment.h"
#include "app/AppStartup.h"
#include "app/InstanceLock.h"
#include "app/PlainMessageBox.h"
#include "app/StartupChecks.h"
#include "BuildConfig.h"
#include "tests/common/MessageBoxRecorder.h"

#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

class TstStartup : public QObject
{
    Q_OBJECT
    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<MessageBoxRecorder> m_msgs;

    // Both paths lie inside the per-test directory, so the tests never touch the real ini or the
    // per-user lock from defaultPath.
    QString iniFile() const { return m_dir->filePath(QStringLiteral("client.ini")); }
    QString lockFile() const { return m_dir->filePath(QStringLiteral("TSY_XIAOYUAN.lock")); }

    // Fake ProcessLister: it fills out with the given names and returns readable. readable=false
    // models a list that could not be read; the "list unreadable" row shows that updaterBlocks
    // then reports no blocking.
    static StartupChecks::ProcessLister lister(const QStringList& names, bool readable = true)
    {
        // Captures by value, because the lambda is called after this function has returned.
        return [names, readable](QStringList* out) {
            *out = names;
            return readable;
        };
    }

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir());
        QVERIFY(m_dir->isValid());
        // Cancel is the default answer, so a question box declines unless a test sets
        // questionAnswer itself.
        m_msgs.reset(new MessageBoxRecorder(PlainMessageBox::Cancel));
    }
    void cleanup()
    {
        // Destroying the recorder clears the interceptor, so boxes from other code are no longer
        // captured.
        m_msgs.reset();
        qunsetenv("TSY_APP_DIR");
    }

    // ---- environment ----

    void appDirAndIni()
    {
        // Without the override, appDir falls back to the directory of the running executable.
        qunsetenv("TSY_APP_DIR");
        QCOMPARE(AppEnvironment::exeDir(), QCoreApplication::applicationDirPath());
        QCOMPARE(AppEnvironment::appDir(), QCoreApplication::applicationDirPath());
        QCOMPARE(AppEnvironment::exeBaseName(), QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
        // A trailing slash and an "x/.." detour; the next check expects the cleaned directory, so
        // appDir normalises the override.
        qputenv("TSY_APP_DIR", (m_dir->path() + QStringLiteral("/x/../")).toLocal8Bit());
        QCOMPARE(AppEnvironment::appDir(), m_dir->path());
        // iniPath is appDir, '/', the executable's complete base name and ".ini", for example
        // <dir>/tst.ini for a binary named tst.
        QCOMPARE(AppEnvironment::iniPath(), m_dir->path() + QLatin1Char('/') + AppEnvironment::exeBaseName() + QStringLiteral(".ini"));
    }

    void hosts_data()
    {
        QTest::addColumn<QString>("apiValue");
        QTest::addColumn<QString>("contentValue");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("content");
        const QString dApi = QStringLiteral(TSY_API_HOST);
        const QString dContent = QStringLiteral(TSY_CONTENT_HOST);
        QTest::newRow("compiled in") << QString() << QString() << dApi << dContent;
        QTest::newRow("from the ini") << "http://school.example/api/" << "http://media.example/" << "http://school.example/api/" << "http://media.example/";
        QTest::newRow("final slash added") << "http://10.0.0.2:8080" << "http://10.0.0.3" << "http://10.0.0.2:8080/" << "http://10.0.0.3/";
        QTest::newRow("only one given") << "http://a.example/" << QString() << "http://a.example/" << dContent;
    }
    void hosts()
    {
        QFETCH(QString, apiValue);
        QFETCH(QString, contentValue);
        QFETCH(QString, api);
        QFETCH(QString, content);
        // Puts iniPath inside the temp directory so the values written below are the ones apiHost
        // reads.
        qputenv("TSY_APP_DIR", m_dir->path().toLocal8Bit());
        {
            // Scoped so that destroying the QSettings writes the file before apiHost and
            // contentHost read it.
            QSettings ini(AppEnvironment::iniPath(), QSettings::IniFormat);
            if (!apiValue.isEmpty())
                ini.setValue(QStringLiteral("api_host"), apiValue);
            if (!contentValue.isEmpty())
                ini.setValue(QStringLiteral("content_host"), contentValue);
        }
        QCOMPARE(AppEnvironment::apiHost(), api);
        QCOMPARE(AppEnvironment::contentHost(), content);
        // Holds in every row, including the compiled-in default.
        QVERIFY(AppEnvironment::apiHost().endsWith(QLatin1Char('/')));
    }

    // ---- command line ----

    void godMode_data()
    {
        // godMode is 1 only when an argument after argv[0] equals "--im-god" exactly. The match is
        // case-sensitive and has no prefix matching, and argv[0] is never examined, as the last
        // row shows.
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<int>("mode");
        QTest::newRow("none") << QStringList{"Tessaly"} << 0;
        QTest::newRow("first") << QStringList{"Tessaly", "--im-god"} << 1;
        QTest::newRow("later") << QStringList{"Tessaly", "/updata_start", "x", "--im-god"} << 1;
        QTest::newRow("upper case") << QStringList{"Tessaly", "--IM-GOD"} << 0;
        QTest::newRow("prefix only") << QStringList{"Tessaly", "--im-god2"} << 0;
        QTest::newRow("program name does not count") << QStringList{"--im-god"} << 0;
    }
    void godMode()
    {
        QFETCH(QStringList, argv);
        QFETCH(int, mode);
        QCOMPARE(StartupChecks::godMode(argv), mode);
    }

    void updater_data()
    {
        // Blocking needs a process named exactly "updata" (no ".exe", case-sensitive) and a
        // readable list. The switch "/updata_start" lifts the block only as argv[1]: in "switch
        // second" it comes after "--im-god" and still blocks.
        QTest::addColumn<QStringList>("processes");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<bool>("blocks");
        const QStringList withUpdater{"systemd", "bash", "updata", "Tessaly"};
        QTest::newRow("no updater") << QStringList{"systemd", "bash"} << true << QStringList{"Tessaly"} << false;
        QTest::newRow("updater, no switch") << withUpdater << true << QStringList{"Tessaly"} << true;
        QTest::newRow("updater, switch first") << withUpdater << true << QStringList{"Tessaly", "/updata_start"} << false;
        QTest::newRow("updater, switch second") << withUpdater << true << QStringList{"Tessaly", "--im-god", "/updata_start"} << true;
        QTest::newRow("updater, other switch") << withUpdater << true << QStringList{"Tessaly", "/updata_start2"} << true;
        QTest::newRow("windows name does not match") << QStringList{"updata.exe"} << true << QStringList{"Tessaly"} << false;
        QTest::newRow("similar names do not match") << QStringList{"updata2", "Updata", "updat"} << true << QStringList{"Tessaly"} << false;
        QTest::newRow("list unreadable") << withUpdater << false << QStringList{"Tessaly"} << false;
    }
    void updater()
    {
        QFETCH(QStringList, processes);
        QFETCH(bool, readable);
        QFETCH(QStringList, argv);
        QFETCH(bool, blocks);
        QCOMPARE(StartupChecks::updaterBlocks(argv, lister(processes, readable)), blocks);
    }

    // Uses the real reader, so the list must contain the test binary's own file name.
    void realProcessListSeesThisProcess()
    {
        QStringList names;
        QVERIFY(StartupChecks::readRunningProcesses(&names));
        QVERIFY(names.contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    }

    // ---- instance check ----

    void instanceCheck_data()
    {
        // otherRuns means another InstanceLock already holds the file. Tracing the rows: a second
        // instance ends unless the marker is exactly "ogltype", and an updater ends the start in
        // every case, even a lone one or a restart.
        QTest::addColumn<bool>("otherRuns");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("updater");
        QTest::addColumn<bool>("ends");
        QTest::newRow("alone") << false << QString() << false << false;
        QTest::newRow("second instance") << true << QString() << false << true;
        QTest::newRow("second instance after restart") << true << "ogltype" << false << false;
        QTest::newRow("second instance, other marker") << true << "other" << false << true;
        QTest::newRow("restart marker while alone") << false << "ogltype" << false << false;
        QTest::newRow("restart beside the updater") << true << "ogltype" << true << true;
        QTest::newRow("alone beside the updater") << false << QString() << true << true;
    }
    void instanceCheck()
    {
        QFETCH(bool, otherRuns);
        QFETCH(QString, marker);
        QFETCH(bool, updater);
        QFETCH(bool, ends);

        // Acquired only in rows where another instance is simulated; it stays held until the
        // function returns.
        InstanceLock other(lockFile());
        if (otherRuns)
            QCOMPARE(other.tryAcquire(), InstanceLock::Acquired);
        QScopedPointer<QSettings> ini(StartupChecks::openIni(iniFile()));
        if (!marker.isEmpty()) {
            ini->setValue(QStringLiteral("restart_ra"), marker);
            ini->sync();
        }
        // mine is the lock mustEnd tries to take for this start.
        InstanceLock mine(lockFile());
        const QStringList procs = updater ? QStringList{"updata"} : QStringList{"bash"};
        QCOMPARE(StartupChecks::mustEnd({"Tessaly"}, *ini, mine, lister(procs)), ends);
        // Whether mine is held depends only on whether the file was free, not on mustEnd's
        // verdict: in "alone beside the updater" mustEnd says end, yet the lock was taken.
        QCOMPARE(mine.isHeld(), !otherRuns);

        // The restart marker is used up by the start that sees it; any other stays.
        QSettings reread(iniFile(), QSettings::IniFormat);
        // "ogltype" is removed even when the start ends, as in "restart beside the updater";
        // "other" stays.
        QCOMPARE(reread.contains(QStringLiteral("restart_ra")), !marker.isEmpty() && marker != QLatin1String("ogltype"));
    }

    // Forks a child that takes the lock and reports over a pipe, then kills it with SIGKILL. The
    // lock file survives, yet the lock is free again, so a crashed client cannot block later
    // starts.
    void lockOfAKilledProcessDoesNotBlock()
    {
        const QString path = lockFile();
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child branch never returns into the test framework; pause() keeps the child, and its
        // lock, alive until the parent kills it.
        if (child == 0) {
            InstanceLock lock(path);
            const char ok = lock.tryAcquire() == InstanceLock::Acquired ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            for (;;)
                ::pause();
        }
        char ok = 0;
        // The blocking read waits until the child has tried the lock, so the checks below cannot
        // run before the lock exists.
        QCOMPARE(::read(ready[0], &ok, 1), ssize_t(1));
        QCOMPARE(ok, '1');
        {
            InstanceLock second(path);
            QCOMPARE(second.tryAcquire(), InstanceLock::HeldElsewhere);
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        // The file is still there, its lock went with the process.
        QVERIFY(QFileInfo::exists(path));
        // Acquired although the file was never removed: the lock ended with the killed process.
        InstanceLock next(path);
        QCOMPARE(next.tryAcquire(), InstanceLock::Acquired);
    }

    // A restart with the "ogltype" marker may go on while the old process still holds the lock.
    // Once the old holder lets go, the restarted process must hold it, so a third start is
    // refused.
    void restartedProcessTakesTheLockOver()
    {
        QScopedPointer<InstanceLock> old(new InstanceLock(lockFile()));
        QCOMPARE(old->tryAcquire(), InstanceLock::Acquired);
        QScopedPointer<QSettings> ini(StartupChecks::openIni(iniFile()));
        ini->setValue(QStringLiteral("restart_ra"), QStringLiteral("ogltype"));
        // Heap-allocated and never deleted, so whatever lock it gets stays held after this
        // function.
        static InstanceLock* restarted = new InstanceLock(lockFile()); // lives on, as in the client
        // The old lock is still held here, yet mustEnd lets the restart continue.
        QVERIFY(!StartupChecks::mustEnd({"Tessaly"}, *ini, *restarted, lister({})));
        old.reset(); // the old process ends
        // A third start is refused once the restarted process holds the lock.
        bool refused = false;
        // Polls for up to about 2 s (200 tries of 10 ms each). qWait runs the event loop between
        // tries, giving the restarted lock time to be taken after old is released.
        for (int i = 0; i < 200 && !refused; ++i) {
            InstanceLock third(lockFile());
            refused = third.tryAcquire() == InstanceLock::HeldElsewhere;
            if (!refused)
                QTest::qWait(10);
        }
        QVERIFY(refused);
    }

    // A lock file in a directory that does not exist gives Failed, and mustEnd treats that as a
    // reason to end.
    void unusableLockFileEnds()
    {
        QScopedPointer<QSettings> ini(StartupChecks::openIni(iniFile()));
        InstanceLock lock(m_dir->filePath(QStringLiteral("no/such/dir/TSY_XIAOYUAN.lock")));
        QCOMPARE(lock.tryAcquire(), InstanceLock::Failed);
        QVERIFY(StartupChecks::mustEnd({"Tessaly"}, *ini, lock, lister({})));
    }

    // With XDG_RUNTIME_DIR set, the lock is that directory plus "/TSY_XIAOYUAN.lock". Without it,
    // the path still has the name and the numeric user id, so two users get different lock files.
    void defaultLockPathIsPerUser()
    {
        // Saved and restored below. isNull tells an unset variable from an empty one, so an unset
        // one stays unset.
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_dir->path().toLocal8Bit());
        QCOMPARE(InstanceLock::defaultPath(), m_dir->path() + QStringLiteral("/TSY_XIAOYUAN.lock"));
        qunsetenv("XDG_RUNTIME_DIR");
        const QString tmp = InstanceLock::defaultPath();
        QVERIFY(tmp.contains(QStringLiteral("TSY_XIAOYUAN")));
        QVERIFY(tmp.contains(QString::number(::getuid())));
        if (!saved.isNull())
            qputenv("XDG_RUNTIME_DIR", saved);
    }

    // ---- ini and renderer ----

    void oglTypeFromIni_data()
    {
        // A null content means no ini file is written. ogltype defaults to 1 when the file or key
        // is absent.
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("ogl");
        QTest::newRow("no file") << QString() << 1;
        QTest::newRow("es") << "ogltype=1\n" << 1;
        QTest::newRow("software") << "ogltype=2\n" << 2;
        // A UTF-8 line before ogltype must not stop openIni from reading the next key.
        QTest::newRow("with a utf-8 neighbour") << "name=校园\nogltype=2\n" << 2;
    }
    void oglTypeFromIni()
    {
        QFETCH(QString, content);
        QFETCH(int, ogl);
        // isNull, not isEmpty, marks the "no file" row.
        if (!content.isNull()) {
            QFile f(iniFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content.toUtf8());
        }
        {
            // Scoped so that the QSettings and the lock are destroyed before the file check;
            // anything written on destruction would show up below.
            QScopedPointer<QSettings> ini(StartupChecks::openIni(iniFile()));
            QCOMPARE(StartupChecks::oglType(*ini), ogl);
            InstanceLock lock(lockFile());
            QVERIFY(!StartupChecks::mustEnd({"Tessaly"}, *ini, lock, lister({})));
        }
        // A first start writes no ini.
        QCOMPARE(QFileInfo::exists(iniFile()), !content.isNull());
    }

    void rendererFallback_data()
    {
        // Cancel: no restart, no ini and one question box. Ok: ogltype=2 and restart_ra=ogltype
        // are written, then restart is called. If restart returns false, a second, error box
        // follows.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("restartWorks");
        QTest::addColumn<bool>("iniWritten");
        QTest::addColumn<int>("restarts");
        QTest::addColumn<int>("boxes");
        QTest::newRow("cancel") << int(PlainMessageBox::Cancel) << true << false << 0 << 1;
        QTest::newRow("ok") << int(PlainMessageBox::Ok) << true << true << 1 << 1;
        QTest::newRow("ok, restart fails") << int(PlainMessageBox::Ok) << false << true << 1 << 2;
    }
    void rendererFallback()
    {
        QFETCH(int, answer);
        QFETCH(bool, restartWorks);
        QFETCH(bool, iniWritten);
        QFETCH(int, restarts);
        QFETCH(int, boxes);
        // The interceptor reads questionAnswer each time a box appears, so setting it here takes
        // effect for this call.
        m_msgs->questionAnswer = PlainMessageBox::Answer(answer);
        int started = 0;
        QScopedPointer<QSettings> ini(StartupChecks::openIni(iniFile()));
        // rendererFallback returns false in every row, including a successful restart, so start-up
        // never goes on in this process.
        QVERIFY(!AppStartup::rendererFallback(*ini, [&] {
            ++started;
            // The ini is on disk before the new process reads it.
            QSettings disk(iniFile(), QSettings::IniFormat);
            // The restart only reports success when ogltype is already 2 on disk, so the "ok" row
            // proves the ini is written before restart is called.
            return restartWorks && disk.value(QStringLiteral("ogltype")).toInt() == 2;
        }));
        QCOMPARE(started, restarts);
        QCOMPARE(m_msgs->boxes.size(), boxes);
        QCOMPARE(m_msgs->boxes.first().caption, QStringLiteral("提示"));
        QVERIFY(m_msgs->boxes.first().question);
        QCOMPARE(m_msgs->boxes.first().text, QStringLiteral("您的电脑配置不支持“Tessaly校园极速版”。\n点击“确定”切换到“Tessaly校园普通版”；\n点击“取消”退出程序！"));
        if (boxes > 1) {
            QCOMPARE(m_msgs->boxes.at(1).caption, QStringLiteral("错误"));
            QCOMPARE(m_msgs->boxes.at(1).icon, PlainMessageBox::Error);
            QCOMPARE(m_msgs->boxes.at(1).text, QStringLiteral("无法重新启动程序，请从桌面快捷方式或安装目录里重新启动程序。"));
        }
        // In the Cancel row no ini file is created at all.
        QCOMPARE(QFileInfo::exists(iniFile()), iniWritten);
        if (iniWritten) {
            QSettings disk(iniFile(), QSettings::IniFormat);
            QCOMPARE(disk.value(QStringLiteral("restart_ra")).toString(), QStringLiteral("ogltype"));
            QCOMPARE(disk.value(QStringLiteral("ogltype")).toInt(), 2);
        }
    }

    // With the fallback forced and answered with Cancel, setUp returns false before the store is
    // opened: no restart happens and no DuVUred.dat appears in the app directory, which
    // TSY_APP_DIR points at the temp directory.
    void setUpForcedFallbackStopsBeforeTheStore()
    {
        qputenv("TSY_APP_DIR", m_dir->path().toLocal8Bit());
        m_msgs->questionAnswer = PlainMessageBox::Cancel;
        QScopedPointer<QSettings> ini(StartupChecks::openIni(iniFile()));
        AppStartup::Options o;
        o.forceRendererFallback = true;
        int started = 0;
        // Counts calls, so a restart made after Cancel would show up as started > 0.
        o.restart = [&] { return ++started > 0; };
        QVERIFY(!AppStartup::setUp(*qApp, *ini, o));
        QCOMPARE(m_msgs->boxes.size(), 1);
        QCOMPARE(m_msgs->boxes.first().caption, QStringLiteral("提示"));
        QCOMPARE(started, 0);
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("DuVUred.dat"))));
    }

    void forcingComesFromTheEnvironment()
    {
        // defaultOptions reads the variable on each call: "1" forces the fallback and unset does
        // not. Other values are not tested.
        qputenv("TSY_FORCE_GL_FALLBACK", "1");
        QVERIFY(AppStartup::defaultOptions().forceRendererFallback);
        qunsetenv("TSY_FORCE_GL_FALLBACK");
        QVERIFY(!AppStartup::defaultOptions().forceRendererFallback);
    }

    void applicationFont()
    {
        // Saved and restored at the end so later tests run with the original application font.
        QFont saved = QApplication::font();
        AppStartup::applyFont(*qApp);
        const QFont f = QApplication::font();
        QCOMPARE(f.family(), QStringLiteral("Microsoft YaHei"));
        QCOMPARE(f.pixelSize(), 14);
        QCOMPARE(f.hintingPreference(), QFont::PreferVerticalHinting);
        // applyFont also registers substitutes for the family, and the first one, compared
        // case-insensitively, is checked below.
        const QStringList subs = QFont::substitutes(QStringLiteral("Microsoft YaHei"));
        QVERIFY(!subs.isEmpty());
        QCOMPARE(subs.first().toLower(), QStringLiteral("noto sans cjk sc"));
        // The face drawn is a simplified-Chinese one that Debian ships.
        const QString drawn = QFontInfo(f).family();
        // QFontInfo gives the family actually resolved, which may differ from the requested one;
        // QVERIFY2 prints it on failure.
        QVERIFY2(drawn.contains(QStringLiteral("CJK SC")) || drawn.contains(QStringLiteral("WenQuanYi")), qPrintable(drawn));
        QApplication::setFont(saved);
    }
};

QObject* makeStartupTests() { return new TstStartup; }
#include "tst_startup.moc"
