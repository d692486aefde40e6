/*
 * Tests the logger's text formatting and the global object's log method. Debug output is captured
 * through a message handler installed in each init, and the log file is read from the temporary
 * app directory. A line is a time stamp, a type prefix and the text. A file record is a date line,
 * the log line and a blank line, each ended by CR LF.
 */
#include "app/MxLogger.h"
#include "app/MxQmlGlobalVar.h"
#include "db/MainDBContext.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Debug messages captured during the current test; cleared in init.
QStringList g_debugLines;
// The handler active before capture. It is restored in cleanup, and capture passes every message
// on to it so output still appears.
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    if (type == QtDebugMsg)
        g_debugLines << msg;
    if (g_previous)
        g_previous(type, ctx, msg);
}
}

class TstLogger : public QObject
{
    Q_OBJECT
    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<MxQmlGlobalVar> m_global;

    // Empty when the file is absent, which the tests treat as nothing written.
    QByteArray logBytes() const
    {
        QFile f(m_dir->filePath(QStringLiteral("infolog.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir());
        qputenv("TSY_APP_DIR", m_dir->path().toLocal8Bit());
        QVERIFY(MainDBContext::open(m_dir->path()));
        m_global.reset(new MxQmlGlobalVar(MainDBContext::instance()));
        g_debugLines.clear();
        // Installed last so that messages from setup are not captured.
        g_previous = qInstallMessageHandler(capture);
    }
    void cleanup()
    {
        qInstallMessageHandler(g_previous);
        m_global.reset();
        MainDBContext::close();
        qunsetenv("TSY_APP_DIR");
    }

    void prefixes_data()
    {
        // Each prefix is a bracketed tag followed by a run of one fill character. Types other than
        // 1, 2 and 3, including negatives, fall back to the info prefix.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("prefix");
        const QString info = QStringLiteral("[Info]") + QString(16, QLatin1Char('-'));
        QTest::newRow("info") << 0 << info;
        QTest::newRow("warning") << 1 << QString(QStringLiteral("[Warn]") + QString(20, QLatin1Char('=')));
        QTest::newRow("error") << 2 << QString(QStringLiteral("[Error]") + QString(19, QLatin1Char('x')));
        QTest::newRow("exception") << 3 << QString(QStringLiteral("[Exception]") + QString(20, QLatin1Char('*')));
        QTest::newRow("unknown 7 is info") << 7 << info;
        QTest::newRow("negative is info") << -1 << info;
        QTest::newRow("4 is info") << 4 << info;
    }
    void prefixes()
    {
        QFETCH(int, type);
        QFETCH(QString, prefix);
        QCOMPARE(MxLogger::prefix(type), prefix);
        // 9:05:07 with "abc" gives "[09:05:07]", then the prefix, then "abc", with each time field
        // zero-padded to two digits.
        QCOMPARE(MxLogger::formatLine(QTime(9, 5, 7), type, QStringLiteral("abc")),
                 QStringLiteral("[09:05:07]") + prefix + QStringLiteral("abc"));
    }

    void recordBytes()
    {
        const QDateTime when(QDate(2024, 3, 5), QTime(14, 2, 9));
        const QString line = QStringLiteral("[14:02:09][Info]----------------启动");
        const QString record = MxLogger::formatRecord(when, line);
        const QStringList parts = record.split(QStringLiteral("\r\n"));
        // date line, log line, empty line, and the empty rest after the last CR LF
        QCOMPARE(parts.size(), 4);
        QCOMPARE(QDateTime::fromString(parts.at(0), Qt::TextDate), when);
        QCOMPARE(parts.at(1), line);
        QVERIFY(parts.at(2).isEmpty());
        QVERIFY(parts.at(3).isEmpty());
        // Every newline must be preceded by a CR.
        QVERIFY(!record.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    }

    void logReachesOutputs_data()
    {
        // Empty text produces no output at all. Any other text produces one debug line, and the
        // file gets a record only when both toFile and onRelease are true.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<bool>("onRelease");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<bool>("file");
        QTest::newRow("empty writes nothing") << "" << 0 << true << true << false << false;
        QTest::newRow("one argument") << "x" << 0 << false << false << true << false;
        QTest::newRow("file asked, not on release") << "x" << 1 << true << false << true << false;
        QTest::newRow("on release without file") << "x" << 0 << false << true << true << false;
        QTest::newRow("file on release") << "x" << 0 << true << true << true << true;
        QTest::newRow("error to file") << "磁盘" << 2 << true << true << true << true;
    }
    void logReachesOutputs()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(bool, toFile);
        QFETCH(bool, onRelease);
        QFETCH(bool, debug);
        QFETCH(bool, file);

        const QTime before = QTime::currentTime();
        m_global->log(text, type, toFile, onRelease);
        const QStringList lines = g_debugLines;
        // Restored early so the test's own failure messages are not captured into the list.
        qInstallMessageHandler(g_previous);

        const QRegularExpression lineRe(QStringLiteral("^\\[(\\d\\d:\\d\\d:\\d\\d)\\]") +
                                        QRegularExpression::escape(MxLogger::prefix(type) + text) + QLatin1Char('$'));
        QCOMPARE(lines.size(), debug ? 1 : 0);
        if (debug) {
            const auto m = lineRe.match(lines.first());
            QVERIFY2(m.hasMatch(), qPrintable(lines.first()));
            const QTime stamp = QTime::fromString(m.captured(1), QStringLiteral("HH:mm:ss"));
            // The stamp must lie within two seconds of the call. The 86398 bound allows for the
            // clock wrapping past midnight in a 86400-second day.
            QVERIFY(qAbs(stamp.secsTo(before)) <= 2 || qAbs(stamp.secsTo(before)) >= 86398);
        }
        const QByteArray bytes = logBytes();
        if (!file) {
            QVERIFY(bytes.isEmpty());
            return;
        }
        const QString content = QString::fromUtf8(bytes);
        QVERIFY(content.endsWith(QStringLiteral("\r\n\r\n")));
        const QStringList parts = content.split(QStringLiteral("\r\n"));
        QCOMPARE(parts.size(), 4);
        QVERIFY(QDateTime::fromString(parts.at(0), Qt::TextDate).isValid());
        // The file's log line must equal the debug line exactly.
        QCOMPARE(parts.at(1), lines.first());
    }

    void fileIsOnlyAppended()
    {
        QFile f(m_dir->filePath(QStringLiteral("infolog.log")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
        f.close();
        m_global->log(QStringLiteral("a"), 0, true, true);
        m_global->log(QStringLiteral("b"), 1, true, true);
        const QString content = QString::fromUtf8(logBytes());
        QVERIFY(content.startsWith(QStringLiteral("old\r\n")));
        // After "old" comes date, line, blank, date, line, blank and a trailing empty piece, 7
        // parts in all; parts 1 and 4 are the log lines.
        const QStringList parts = content.mid(5).split(QStringLiteral("\r\n"));
        QCOMPARE(parts.size(), 7);
        QVERIFY(parts.at(1).endsWith(MxLogger::prefix(0) + QLatin1Char('a')));
        QVERIFY(parts.at(4).endsWith(MxLogger::prefix(1) + QLatin1Char('b')));
    }

    void unwritableDirectoryLosesOnlyTheFile()
    {
        // Pointing the app directory at a path that does not exist makes the file write fail. The
        // debug line is still produced and the file is not created.
        qputenv("TSY_APP_DIR", QByteArray(m_dir->path().toLocal8Bit() + "/missing/dir"));
        m_global->log(QStringLiteral("y"), 0, true, true);
        QCOMPARE(g_debugLines.size(), 1);
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("missing/dir/infolog.log"))));
    }
};

// Returns a heap test object that the caller is responsible for deleting.
QObject* makeLoggerTests() { return new TstLogger; }
#include "tst_logger.moc"
