/*
 * Runs the TSY_SERVER_BINARY executable as a child process with port 0 and the given directories.
 * start learns the bound port by scanning the merged stdout and stderr for the "listening on"
 * line. output() collects everything read during start and stop. The destructor kills a child that
 * is still running and waits up to 3 s.
 */
#include "ServerProcess.h"

#include <QElapsedTimer>
#include <QRegularExpression>

ServerProcess::~ServerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool ServerProcess::start(const QString& dataDir, const QString& contentDir, const QString& mediaDir,
                          const QStringList& extraArgs)
{
    m_output.clear();
    m_port = 0;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral(TSY_SERVER_BINARY),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"), dataDir,
                                QStringLiteral("--content-dir"), contentDir, QStringLiteral("--media-dir"), mediaDir}
                        + extraArgs);
    // Gives the process 5 s to start, then spends up to 20 s looking for the listening line.
    if (!m_process.waitForStarted(5000))
        return false;
    static const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        // Leaves the loop early only when nothing arrived for 200 ms and the process has exited;
        // otherwise it keeps polling until the 20 s are up.
        if (!m_process.waitForReadyRead(200) && m_process.state() == QProcess::NotRunning)
            break;
        m_output += QString::fromUtf8(m_process.readAll());
        const auto m = listening.match(m_output);
        if (m.hasMatch()) {
            m_port = m.captured(1).toInt();
            return true;
        }
    }
    return false;
}

bool ServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return false;
    m_process.terminate();
    const bool ended = m_process.waitForFinished(10000);
    m_output += QString::fromUtf8(m_process.readAll());
    // A timeout, a crash or a non-zero exit code makes stop return false; the output read
    // afterwards is kept either way.
    return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}
