/*
 * Qt Test cases for MainDBContext, a singleton store that keeps name/value rows in the SQLite file
 * DuVUred.dat inside an app directory, serves reads from an in-memory cache and records its schema
 * version in TableVersion. Each test gets a fresh temporary directory and a MessageBoxRecorder
 * answering Ok, so error boxes from the store are captured and checked. cleanup closes the
 * singleton so the next open starts over. The helpers read and change the file through a separate
 * connection, which lets tests compare what is on disk with the cached reads.
 */
#include "app/PlainMessageBox.h"
#include "db/MainDBContext.h"
#include "tests/common/MessageBoxRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using Rows = QMap<QString, QString>;

class TstDb : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<MessageBoxRecorder> m_msgs;

    QString dir() const { return m_dir->path(); }
    // Must agree with MainDBContext::databasePath, whose joining rules are tested in
    // pathJoinsDirectoryAndFileName.
    QString dbFile() const { return dir() + QStringLiteral("/DuVUred.dat"); }

    // A connection of its own, to look at the file behind the store's back.
    template <typename Fn>
    void withSide(Fn fn)
    {
        {
            // A named connection, so the store's own connection is not replaced.
            QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("side"));
            side.setDatabaseName(dbFile());
            QVERIFY(side.open());
            // If fn returns early after a failed QVERIFY, the steps below still run.
            fn(side);
            side.close();
        }
        // removeDatabase runs after the inner scope, so no QSqlDatabase handle to "side" is left
        // alive when the connection is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("side"));
    }

    Rows appconfig()
    {
        Rows rows;
        withSide([&](QSqlDatabase& db) {
            QSqlQuery q(db);
            // A failed query, for example when the table is missing, leaves rows empty instead of
            // failing the test.
            if (q.exec(QStringLiteral("select Name, Value from appconfig")))
                while (q.next())
                    rows.insert(q.value(0).toString(), q.value(1).toString());
        });
        return rows;
    }

    QList<QPair<QString, int>> versions()
    {
        QList<QPair<QString, int>> out;
        withSide([&](QSqlDatabase& db) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select Name, Ver from TableVersion")))
                while (q.next())
                    out << qMakePair(q.value(0).toString(), q.value(1).toInt());
        });
        return out;
    }

    void exec(const QStringList& statements)
    {
        withSide([&](QSqlDatabase& db) {
            for (const QString& sql : statements) {
                QSqlQuery q(db);
                QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QLatin1String(": ") + sql));
            }
        });
    }

    // The two rows a fresh file receives. The cache path depends on the directory, for example
    // <dir>/videocache.
    Rows defaults() const
    {
        return {{QStringLiteral("VideoLocalCacheHint"), QStringLiteral("1")},
                {QStringLiteral("VideoLocalCachePath"), dir() + QStringLiteral("/videocache")}};
    }

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir());
        QVERIFY(m_dir->isValid());
        m_msgs.reset(new MessageBoxRecorder);
    }

    void cleanup()
    {
        MainDBContext::close();
        m_msgs.reset();
    }

    void pathJoinsDirectoryAndFileName_data()
    {
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<QString>("path");
        // A trailing slash is dropped, backslashes become forward slashes, and the root gives
        // "/DuVUred.dat" with no doubled slash.
        QTest::newRow("plain") << "/opt/tsy" << "/opt/tsy/DuVUred.dat";
        QTest::newRow("final slash") << "/opt/tsy/" << "/opt/tsy/DuVUred.dat";
        QTest::newRow("backslashes") << "C:\\tsy" << "C:/tsy/DuVUred.dat";
        QTest::newRow("root") << "/" << "/DuVUred.dat";
    }
    void pathJoinsDirectoryAndFileName()
    {
        QFETCH(QString, appDir);
        QFETCH(QString, path);
        QCOMPARE(MainDBContext::databasePath(appDir), path);
    }

    void freshFileGetsSchemaAndDefaults()
    {
        QVERIFY(!QFileInfo::exists(dbFile()));
        QVERIFY(MainDBContext::open(dir()));
        QVERIFY(MainDBContext::instance()->isOpened());
        QVERIFY(QFileInfo::exists(dbFile()));
        QVERIFY(m_msgs->boxes.isEmpty());

        // A new file ends at version 2 with exactly the two default rows, and no box is shown.
        QCOMPARE(versions(), (QList<QPair<QString, int>>{{QStringLiteral("DBEngine"), 2}}));
        QCOMPARE(appconfig(), defaults());
        // The cache holds what the table holds.
        MainDBContext* db = MainDBContext::instance();
        QCOMPARE(db->value(QStringLiteral("VideoLocalCacheHint")).toString(), QStringLiteral("1"));
        QCOMPARE(db->value(QStringLiteral("VideoLocalCachePath")).toString(), dir() + QStringLiteral("/videocache"));
    }

    void reopenKeepsRowsAndVersion()
    {
        QVERIFY(MainDBContext::open(dir()));
        QVERIFY(MainDBContext::instance()->setValue(QStringLiteral("UserType"), QStringLiteral("3")));
        MainDBContext::close();
        QVERIFY(MainDBContext::open(dir()));
        // Reopening runs no migration step again: the version stays at 2 and the added row
        // survives.
        QCOMPARE(versions(), (QList<QPair<QString, int>>{{QStringLiteral("DBEngine"), 2}}));
        Rows expected = defaults();
        expected.insert(QStringLiteral("UserType"), QStringLiteral("3"));
        QCOMPARE(appconfig(), expected);
        QCOMPARE(MainDBContext::instance()->value(QStringLiteral("UserType")).toString(), QStringLiteral("3"));
    }

    void existingFileVersions_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("defaultRows");   // the two default rows are there afterwards
        QTest::addColumn<QStringList>("otherNames");  // further names expected in appconfig

        const QString version = QStringLiteral("create table TableVersion (ID integer primary key,Name text not null unique,Ver integer not null);");
        const QString config = QStringLiteral("create table appconfig(Name text primary key,Value text not null);");

        // Rows model existing files. From the rows, step 0 provides appconfig and step 1 adds the
        // defaults, and a file at version n runs only the steps from n up to 2. At version 1 with
        // a default row already present, step 1 fails on that existing Name and leaves the row in
        // place.
        QTest::newRow("version 1 runs only step 1")
            << QStringList{version, "insert into TableVersion(Name, Ver) values('DBEngine', 1)", config} << true << true
            << QStringList{};
        // Step 0 would create the table: with version 1 it must not run, so step 1 fails.
        QTest::newRow("version 1 without the table fails")
            << QStringList{version, "insert into TableVersion(Name, Ver) values('DBEngine', 1)"} << false << false
            << QStringList{};
        QTest::newRow("version 1 with default rows present fails")
            << QStringList{version, "insert into TableVersion(Name, Ver) values('DBEngine', 1)", config,
                           "insert into appconfig values('VideoLocalCacheHint', '1')"}
            << false << false << QStringList{"VideoLocalCacheHint"};
        // At version 2 no step runs, so the defaults are not added and only LoginName is present.
        QTest::newRow("version 2 runs no step")
            << QStringList{version, "insert into TableVersion(Name, Ver) values('DBEngine', 2)", config,
                           "insert into appconfig values('LoginName', 'YQ==')"}
            << true << false << QStringList{"LoginName"};
        QTest::newRow("version 0 runs both steps")
            << QStringList{version, "insert into TableVersion(Name, Ver) values('DBEngine', 0)"} << true << true
            << QStringList{};
        QTest::newRow("no version row starts at 0")
            << QStringList{version} << true << true << QStringList{};
        // Without a version table the file counts as version 0. Step 0 keeps the older appconfig
        // and its UserType row, and step 1 adds the defaults beside it.
        QTest::newRow("no version table, older settings table")
            << QStringList{config, "insert into appconfig values('UserType', '2')"} << true << true
            << QStringList{"UserType"};
    }
    void existingFileVersions()
    {
        QFETCH(QStringList, setup);
        QFETCH(bool, opens);
        QFETCH(bool, defaultRows);
        QFETCH(QStringList, otherNames);

        exec(setup);
        // A failed migration makes open return false with exactly one error box; on success no box
        // appears and the version ends at 2.
        QCOMPARE(MainDBContext::open(dir()), opens);
        if (opens) {
            QVERIFY(m_msgs->boxes.isEmpty());
            QCOMPARE(versions(), (QList<QPair<QString, int>>{{QStringLiteral("DBEngine"), 2}}));
        } else {
            QCOMPARE(m_msgs->boxes.size(), 1);
            QCOMPARE(m_msgs->boxes.first().caption, QStringLiteral("错误"));
            QCOMPARE(m_msgs->boxes.first().text, QStringLiteral("无法校验数据库！"));
        }
        const Rows rows = appconfig();
        QStringList names = otherNames;
        if (defaultRows) {
            names << defaults().keys();
            // The path is checked by value as well as by name because it depends on the test
            // directory.
            QCOMPARE(rows.value(QStringLiteral("VideoLocalCachePath")), dir() + QStringLiteral("/videocache"));
        }
        // Names are compared as sorted sets, so row order in the table does not matter.
        names.removeDuplicates();
        names.sort();
        QStringList got = rows.keys();
        got.sort();
        QCOMPARE(got, names);
    }

    void setValueInsertsThenUpdates()
    {
        QVERIFY(MainDBContext::open(dir()));
        MainDBContext* db = MainDBContext::instance();
        // A missing name reads as an invalid QVariant, and the two-argument form returns the given
        // default instead.
        QVERIFY(!db->value(QStringLiteral("UserType")).isValid());
        QCOMPARE(db->value(QStringLiteral("UserType"), QStringLiteral("dflt")).toString(), QStringLiteral("dflt"));

        QVERIFY(db->setValue(QStringLiteral("UserType"), QStringLiteral("2")));
        QCOMPARE(appconfig().value(QStringLiteral("UserType")), QStringLiteral("2"));
        QVERIFY(db->setValue(QStringLiteral("UserType"), QStringLiteral("5")));
        const Rows rows = appconfig();
        QCOMPARE(rows.value(QStringLiteral("UserType")), QStringLiteral("5"));
        // Three rows: the two defaults plus UserType. The second setValue updated the row rather
        // than adding one.
        QCOMPARE(rows.size(), 3);

        // Reads come from the cache: a row removed behind the store's back is still read.
        exec({QStringLiteral("delete from appconfig where Name = 'UserType'")});
        QCOMPARE(db->value(QStringLiteral("UserType")).toString(), QStringLiteral("5"));
    }

    void textsAreStoredUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // Quotes, SQL-like text and %n placeholders must come back unchanged from the cache, from
        // the table and after a reopen.
        QTest::newRow("single quote") << "VideoHost" << "127.0.0.1:18080/o'brien";
        QTest::newRow("doubled quotes") << "VideoHost" << "a''b'''c";
        QTest::newRow("double quotes") << "VideoHost" << "say \"hi\"";
        QTest::newRow("statement text") << "VideoHost" << "x'); drop table appconfig; --";
        QTest::newRow("percent placeholders") << "VideoHost" << "%1 %2 %3";
        QTest::newRow("chinese") << "LoginName" << "教师一号";
        QTest::newRow("empty") << "LoginPWD" << "";
        QTest::newRow("quote in name") << "we'ird na''me" << "v";
    }
    void textsAreStoredUnchanged()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QVERIFY(MainDBContext::open(dir()));
        MainDBContext* db = MainDBContext::instance();
        // Twice: once inserted, once updated.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(db->setValue(name, value));
            QCOMPARE(db->value(name).toString(), value);
            const Rows rows = appconfig();
            QVERIFY2(rows.contains(name), qPrintable(name));
            QCOMPARE(rows.value(name), value);
            // Still three rows after the second pass, so writing an existing name, even one
            // containing quotes, updates in place.
            QCOMPARE(rows.size(), 3);
        }
        MainDBContext::close();
        QVERIFY(MainDBContext::open(dir()));
        QCOMPARE(MainDBContext::instance()->value(name).toString(), value);
    }

    void valuesRoundTripAcrossReopen_data()
    {
        // Within one run the cache returns the QVariant as given, type included. The file keeps
        // text: true becomes "true", -17 becomes "-17", and an invalid variant becomes "".
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("int") << QVariant(2) << "2";
        QTest::newRow("negative int") << QVariant(-17) << "-17";
        QTest::newRow("bool true") << QVariant(true) << "true";
        QTest::newRow("bool false") << QVariant(false) << "false";
        QTest::newRow("text") << QVariant(QStringLiteral("D:/cache/")) << "D:/cache/";
        QTest::newRow("invalid becomes empty text") << QVariant() << "";
    }
    void valuesRoundTripAcrossReopen()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        const QString name = QStringLiteral("MainViewTransitionState");
        QVERIFY(MainDBContext::open(dir()));
        QVERIFY(MainDBContext::instance()->setValue(name, value));
        // Same run: the variant as given.
        const QVariant same = MainDBContext::instance()->value(name);
        QCOMPARE(same.userType(), value.userType());
        QCOMPARE(same, value);
        QCOMPARE(appconfig().value(name), stored);

        MainDBContext::close();
        QVERIFY(MainDBContext::open(dir()));
        // After a restart: the stored text, converting to the same value.
        const QVariant after = MainDBContext::instance()->value(name);
        QCOMPARE(after.toString(), stored);
        // After a reopen only the text is left. The int rows must convert back with toInt, and
        // every row with toBool: "2" is true, while "false" and "" are false.
        if (value.userType() == QMetaType::Int)
            QCOMPARE(after.toInt(), value.toInt());
        QCOMPARE(after.toBool(), value.toBool());
    }

    void failedWriteLeavesCacheUnchanged()
    {
        QVERIFY(MainDBContext::open(dir()));
        MainDBContext* db = MainDBContext::instance();
        QVERIFY(db->setValue(QStringLiteral("VideoHost"), QStringLiteral("a")));
        // Dropping the table behind the store's back makes every later write fail.
        exec({QStringLiteral("drop table appconfig")});
        QVERIFY(!db->setValue(QStringLiteral("VideoHost"), QStringLiteral("b")));
        // A failed update keeps the cached "a", and a failed insert of a new name adds nothing to
        // the cache.
        QCOMPARE(db->value(QStringLiteral("VideoHost")).toString(), QStringLiteral("a"));
        QVERIFY(!db->setValue(QStringLiteral("Other"), 1));
        QVERIFY(!db->value(QStringLiteral("Other")).isValid());
    }

    void unopenablePlaces_data()
    {
        // Each kind makes the open fail a different way: a missing parent directory, a directory
        // named DuVUred.dat, a directory without write permission, or a file that is not SQLite.
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing directory") << "missing";
        QTest::newRow("a directory in place of the file") << "directory";
        QTest::newRow("read-only directory") << "readonly";
        QTest::newRow("not a database") << "garbage";
    }
    void unopenablePlaces()
    {
        QFETCH(QString, kind);
        QString appDir = dir();
        QString expectedText = QStringLiteral("无法初始化数据库文件！error=");
        if (kind == QLatin1String("missing")) {
            appDir = dir() + QStringLiteral("/no/such/dir");
        } else if (kind == QLatin1String("directory")) {
            QVERIFY(QDir(dir()).mkdir(QStringLiteral("DuVUred.dat")));
        } else if (kind == QLatin1String("readonly")) {
            // Permission bits do not stop root, so the case would open successfully.
            if (::geteuid() == 0)
                QSKIP("root writes into read-only directories");
            appDir = dir() + QStringLiteral("/ro");
            QVERIFY(QDir(dir()).mkdir(QStringLiteral("ro")));
            QVERIFY(QFile::setPermissions(appDir, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            QFile f(dbFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        QVERIFY(!MainDBContext::open(appDir));
        if (kind == QLatin1String("readonly"))
            QFile::setPermissions(appDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(m_msgs->boxes.size(), 1);
        QCOMPARE(m_msgs->boxes.first().caption, QStringLiteral("错误"));
        QCOMPARE(m_msgs->boxes.first().icon, PlainMessageBox::Error);
        QVERIFY2(m_msgs->boxes.first().text.startsWith(expectedText), qPrintable(m_msgs->boxes.first().text));
        // The driver's own words follow the prefix.
        QVERIFY(m_msgs->boxes.first().text.size() > expectedText.size());
    }
};

// QTEST_MAIN gives this file its own main, so it builds as a separate test executable.
QTEST_MAIN(TstDb)
#include "tst_db.moc"
