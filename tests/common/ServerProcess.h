#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs tsy-server as a child process on a free loopback port.
class ServerProcess
{
public:
    ~ServerProcess();

    // Starts the server and waits for its "listening on" line; false when it did not come up.
    bool start(const QString& dataDir, const QString& contentDir, const QString& mediaDir,
               const QStringList& extraArgs = {});
    // Stops it with SIGTERM; true when it ended by itself with exit code 0.
    bool stop();
    int port() const { return m_port; }
    QString output() const { return m_output; }

private:
    QProcess m_process;
    int m_port = 0;
    QString m_output;
};
