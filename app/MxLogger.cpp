/*
 * Formats log lines and appends them as dated records to infolog.log in the application directory.
 * writeToFile opens and closes the file on every call, so no handle is kept between lines.
 */
#include "app/MxLogger.h"
#include "app/AppEnvironment.h"

#include <QFile>

MxLogger::MxLogger(QObject* parent) : QObject(parent) {}

QString MxLogger::prefix(int logtype)
{
    // Only 1, 2 and 3 are special; 0, negative and larger values all take the information prefix.
    switch (logtype) {
    case 1:
        return QStringLiteral("[Warn]====================");
    case 2:
        return QStringLiteral("[Error]xxxxxxxxxxxxxxxxxxx");
    case 3:
        return QStringLiteral("[Exception]********************");
    default:
        return QStringLiteral("[Info]----------------");
    }
}

QString MxLogger::formatLine(const QTime& time, int logtype, const QString& text)
{
    // Time 09:05:03, type 1 and text "hi" give "[09:05:03][Warn]====================hi".
    return QStringLiteral("[%1]%2%3").arg(time.toString(QStringLiteral("HH:mm:ss")), prefix(logtype), text);
}

QString MxLogger::formatRecord(const QDateTime& when, const QString& line)
{
    // The date line uses QDateTime's default text form.
    return QStringLiteral("%1\r\n%2\r\n\r\n").arg(when.toString(), line);
}

QString MxLogger::logFilePath()
{
    return QStringLiteral("%1/%2").arg(AppEnvironment::appDir(), QStringLiteral("infolog.log"));
}

void MxLogger::writeToFile(const QString& line)
{
    QFile file(logFilePath());
    // Append mode creates the file when it is missing; if open fails, the line is lost without
    // notice.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(formatRecord(QDateTime::currentDateTime(), line).toUtf8());
    file.close();
}
