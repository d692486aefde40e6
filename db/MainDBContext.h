#pragma once
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

class QSqlQuery;

// The settings store: the SQLite file "DuVUred.dat" with a versioned schema and a
// key/value table read through an in-memory cache.
class MainDBContext : public QObject
{
    Q_OBJECT
public:
    // Opens the store in the application directory; shows its own message box on failure.
    static bool open();
    // Same, for a given directory (tests, and the directory override of the environment).
    static bool open(const QString& appDir);
    // Ends the connection and forgets the instance (shutdown and tests).
    static void close();

    static MainDBContext* instance();
    static QString databasePath(const QString& appDir);

    bool checkAndLoad();
    bool loadAll();
    bool isOpened() const { return m_opened; }

    QVariant value(const QString& name, const QVariant& defaultValue = QVariant());
    bool setValue(const QString& name, const QVariant& value);

    static bool execSql(QSqlQuery* query, const QString& sql, int* rowCount = nullptr);

    static constexpr int kSchemaVersion = 2;

private:
    explicit MainDBContext(QObject* parent = nullptr);

    bool m_opened = false;
    QHash<QString, QVariant> m_cache;
    QMutex m_mutex;
    QString m_appDir;
};
