#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>

// Log lines and the append-only log file "infolog.log" in the application directory.
class MxLogger : public QObject
{
    Q_OBJECT
public:
    explicit MxLogger(QObject* parent = nullptr);

    // Line prefix of a log type; unknown types are information.
    static QString prefix(int logtype);
    // "[HH:mm:ss]" + prefix + text.
    static QString formatLine(const QTime& time, int logtype, const QString& text);
    // Date line, log line and an empty line, each ended by CR LF.
    static QString formatRecord(const QDateTime& when, const QString& line);
    static QString logFilePath();

    // Appends one record of the line; failures are dropped silently.
    static void writeToFile(const QString& line);
};
