/*
 * Opens the SQLite settings file on Qt's default connection, upgrades its schema step by step, and
 * serves the key/value table from a hash. open() checks that the file opens and takes a write
 * lock. It then creates the singleton and runs checkAndLoad. checkAndLoad makes sure the version
 * table exists, runs each upgrade step the stored version has not reached, records the new version
 * and loads every row into the cache. value() reads only the cache; setValue() writes the row
 * first and touches the cache only after the write succeeded.
 */
#include "db/MainDBContext.h"
#include "db/TblAppConfig.h"
#include "app/AppEnvironment.h"
#include "app/PlainMessageBox.h"
#include "BuildConfig.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

namespace {
const QString kVersionTable = QStringLiteral("TableVersion");
const QString kEngineName = QStringLiteral("DBEngine");

// Guards creation in instance() and deletion in close().
QMutex g_instanceMutex;
MainDBContext* g_instance = nullptr;
}

MainDBContext::MainDBContext(QObject* parent) : QObject(parent) {}

MainDBContext* MainDBContext::instance()
{
    if (!g_instance) {
        QMutexLocker lock(&g_instanceMutex);
        if (!g_instance)
            g_instance = new MainDBContext();
    }
    return g_instance;
}

// Backslashes become slashes and a doubled slash is collapsed. So a directory with a trailing
// separator, such as C:\app\, gives C:/app/ plus the file name with one slash.
QString MainDBContext::databasePath(const QString& appDir)
{
    QString dir = appDir;
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringLiteral("%1/%2").arg(dir, QStringLiteral("DuVUred.dat")).replace(QStringLiteral("//"), QStringLiteral("/"));
}

bool MainDBContext::open()
{
    return open(AppEnvironment::appDir());
}

bool MainDBContext::open(const QString& appDir)
{
    // An existing default connection is reused without opening it again; otherwise a new SQLite
    // connection is added.
    QSqlDatabase db = QSqlDatabase::contains(QSqlDatabase::defaultConnection)
                          ? QSqlDatabase::database(QSqlDatabase::defaultConnection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(databasePath(appDir));
    db.setPassword(QStringLiteral(TSY_DB_PASSWORD));
    // SQLite creates a missing file only at the first write, so a directory without
    // write access would pass the open; take a write lock at once so that such a
    // store is reported here as unopenable.
    bool opened = db.open();
    QSqlError err = db.lastError();
    if (opened) {
        QSqlQuery probe(db);
        opened = probe.exec(QStringLiteral("begin immediate;"));
        if (opened)
            probe.exec(QStringLiteral("commit;"));
        else
            err = probe.lastError();
    }
    if (!opened) {
        qDebug() << err;
        db.close();
        PlainMessageBox::show(PlainMessageBox::Error, QStringLiteral("错误"),
                              QStringLiteral("无法初始化数据库文件！error=%1").arg(err.text()));
        return false;
    }

    // The singleton is created only after the file opened. m_appDir must be set before
    // checkAndLoad, because the initData step takes its directory from it.
    MainDBContext* ctx = instance();
    ctx->m_appDir = appDir;
    if (!ctx->checkAndLoad()) {
        PlainMessageBox::show(PlainMessageBox::Error, QStringLiteral("错误"), QStringLiteral("无法校验数据库！"));
        return false;
    }
    return true;
}

void MainDBContext::close()
{
    {
        QMutexLocker lock(&g_instanceMutex);
        delete g_instance;
        g_instance = nullptr;
    }
    if (QSqlDatabase::contains(QSqlDatabase::defaultConnection)) {
        {
            // The handle is scoped so it is released before removeDatabase, which warns when a
            // connection is still in use.
            QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    }
}

// With a non-empty sql the text is executed directly; with an empty one the prepared statement and
// its bound values run. An earlier active result is finished first.
bool MainDBContext::execSql(QSqlQuery* query, const QString& sql, int* rowCount)
{
    if (rowCount)
        *rowCount = 0;
    if (!query)
        return false;
    if (query->isActive())
        query->finish();
    const bool ok = sql.isEmpty() ? query->exec() : query->exec(sql);
    if (!ok) {
        qDebug() << query->lastError();
        return false;
    }
    // Counts rows by moving to the last one: three rows leave at() at 2, giving 3. The query is
    // then put back before the first row so the caller's next() starts at row one. An empty result
    // keeps the count at 0.
    if (rowCount && query->last()) {
        *rowCount = query->at() + 1;
        query->seek(QSql::BeforeFirstRow);
    }
    return true;
}

bool MainDBContext::checkAndLoad()
{
    QSqlQuery query;
    int rows = 0;

    // 1. The version table.
    if (!query.prepare(QStringLiteral("select name from sqlite_master where type = 'table' and name = ?;"))) {
        qDebug() << query.lastError();
        return false;
    }
    query.addBindValue(kVersionTable);
    if (!execSql(&query, QString(), &rows))
        return false;
    // A missing version table is created empty; step 2 adds its row.
    if (rows == 0) {
        const QString create = QStringLiteral("create table ") + kVersionTable + QStringLiteral(" (")
                               + QStringLiteral("ID integer primary key,") + QStringLiteral("Name text not null unique,")
                               + QStringLiteral("Ver integer not null") + QStringLiteral(");");
        if (!execSql(&query, create))
            return false;
    }

    // 2. The schema version.
    int version = 0;
    if (!query.prepare(QStringLiteral("select Ver from ") + kVersionTable + QStringLiteral(" where Name = ?"))) {
        qDebug() << query.lastError();
        return false;
    }
    query.addBindValue(kEngineName);
    if (!execSql(&query, QString(), &rows))
        return false;
    // No version row means a fresh store: it starts at version 0, so every step runs.
    if (rows == 0) {
        if (!query.prepare(QStringLiteral("insert into ") + kVersionTable + QStringLiteral("(Name, Ver) values(?, 0)"))) {
            qDebug() << query.lastError();
            return false;
        }
        query.addBindValue(kEngineName);
        if (!execSql(&query, QString()))
            return false;
    } else {
        query.next();
        version = query.value(0).toInt();
    }

    // 3. The upgrade steps still missing, in order.
    const QString appDir = m_appDir;
    // Step i upgrades from version i to i + 1, so the array holds kSchemaVersion entries in order.
    // A stored version of 1 runs only initData; a version of 2 runs none.
    const std::function<bool(QSqlQuery*)> steps[kSchemaVersion] = {
        [](QSqlQuery* q) { return TblAppConfig::createTable(q); },
        [appDir](QSqlQuery* q) { return TblAppConfig::initData(q, appDir); },
    };
    for (int i = qMax(version, 0); i < kSchemaVersion; ++i) {
        if (!steps[i](&query))
            return false;
    }

    // 4. The new version.
    if (!query.prepare(QStringLiteral("update ") + kVersionTable + QStringLiteral(" set Ver=? where Name=?"))) {
        qDebug() << query.lastError();
        return false;
    }
    query.addBindValue(kSchemaVersion);
    query.addBindValue(kEngineName);
    if (!execSql(&query, QString()))
        return false;

    // m_opened is set before loading. loadAll returns true even when its select fails, which
    // leaves the cache empty.
    m_opened = true;
    return loadAll();
}

bool MainDBContext::loadAll()
{
    QMutexLocker lock(&m_mutex);
    QSqlQuery query;
    // Column 0 is Name and column 1 is Value, per the table TblAppConfig creates. Values arrive as
    // text, and a cache entry with the same name is overwritten.
    if (execSql(&query, QStringLiteral("select * from %1;").arg(TblAppConfig::tableName))) {
        while (query.next())
            m_cache.insert(query.value(0).toString(), query.value(1));
    }
    return true;
}

// Never touches the file; a name neither loaded nor set returns defaultValue.
QVariant MainDBContext::value(const QString& name, const QVariant& defaultValue)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_cache.constFind(name);
    return it == m_cache.constEnd() ? defaultValue : it.value();
}

bool MainDBContext::setValue(const QString& name, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    QSqlQuery query;
    int rows = 0;
    if (!query.prepare(QStringLiteral("select Value from %1 where Name=?").arg(TblAppConfig::tableName))) {
        qDebug() << query.lastError();
        return false;
    }
    query.addBindValue(name);
    if (!execSql(&query, QString(), &rows))
        return false;

    // Zero rows chooses an insert, otherwise an update. The two statements bind in opposite
    // orders: Name then Value for the insert, Value then Name for the update.
    const bool ok = rows == 0
        ? query.prepare(QStringLiteral("insert into %1 values (?, ?)").arg(TblAppConfig::tableName))
        : query.prepare(QStringLiteral("update %1 set Value=? where Name=?;").arg(TblAppConfig::tableName));
    if (!ok) {
        qDebug() << query.lastError();
        return false;
    }
    QString text = value.toString();
    if (text.isNull())
        text = QLatin1String(""); // a null text would bind as SQL NULL, which the column refuses
    if (rows == 0) {
        query.addBindValue(name);
        query.addBindValue(text);
    } else {
        query.addBindValue(text);
        query.addBindValue(name);
    }
    if (!execSql(&query, QString()))
        return false;
    // The cache keeps the caller's QVariant. So setValue("x", 5) makes value("x") an int until the
    // store is loaded again, when it reads back as the text "5".
    m_cache.insert(name, value);
    return true;
}
