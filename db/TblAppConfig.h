#pragma once
#include "db/EntityBase.h"
#include <QString>

class QSqlQuery;

// The key/value table "appconfig" and its two upgrade steps.
class TblAppConfig : public EntityBase
{
    Q_OBJECT
public:
    static const QString tableName;

    // Step 0: the table itself.
    static bool createTable(QSqlQuery* query);
    // Step 1: the two default rows; fails when they already exist.
    static bool initData(QSqlQuery* query, const QString& exeDir);

private:
    TblAppConfig() = delete;
};
