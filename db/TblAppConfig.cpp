/*
 * Creates the appconfig table, with Name as primary key and a non-null text Value, and seeds its
 * two default rows through MainDBContext::execSql.
 */
#include "db/TblAppConfig.h"
#include "db/MainDBContext.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

const QString TblAppConfig::tableName = QStringLiteral("appconfig");

bool TblAppConfig::createTable(QSqlQuery* query)
{
    // "if not exists" lets the creation step run again without failing.
    const QString sql = QStringLiteral("create table if not exists ") + tableName + QStringLiteral("(")
                        + QStringLiteral("Name text primary key,") + QStringLiteral("Value text not null")
                        + QStringLiteral(");");
    return MainDBContext::execSql(query, sql);
}

// Re-prepares the insert for each row on the shared query; a duplicate Name makes the execution
// fail.
static bool insertRow(QSqlQuery* query, const QString& name, const QString& value)
{
    if (!query)
        return false;
    if (!query->prepare(QStringLiteral("insert into ") + TblAppConfig::tableName + QStringLiteral(" values(?, ?);"))) {
        qDebug() << query->lastError();
        return false;
    }
    query->addBindValue(name);
    query->addBindValue(value);
    return MainDBContext::execSql(query, QString());
}

bool TblAppConfig::initData(QSqlQuery* query, const QString& exeDir)
{
    if (!insertRow(query, QStringLiteral("VideoLocalCacheHint"), QStringLiteral("1")))
        return false;
    // The given directory plus /videocache, e.g. /opt/app gives /opt/app/videocache.
    return insertRow(query, QStringLiteral("VideoLocalCachePath"), exeDir + QStringLiteral("/videocache"));
}
