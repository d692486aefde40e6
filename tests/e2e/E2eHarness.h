#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

class QQuickItem;
class QQuickWindow;
class MxQuickWindow;

// Runs the real client windows in this process against the reference server in a child
// process, and drives the QML items by objectName.
class E2eHarness : public QObject
{
    Q_OBJECT

public:
    struct Message {
        QString text;
        int type = -1;
    };

    explicit E2eHarness(const QString& scenario, QObject* parent = nullptr);
    ~E2eHarness() override;

    // A temporary directory, or TSY_E2E_APP_DIR when a scenario hands its own to a child.
    QString appDir() const;
    int port() const { return m_port; }
    QString baseUrl() const;

    // Reference server with temporary data and media directories.
    bool startServer(const QStringList& extraArgs = {});
    void stopServer();
    QString serverOutput();
    // POST /admin/<action> with form fields; true on code 200.
    bool admin(const QString& action, const QMap<QString, QString>& fields = {});
    // The last SMS code the server printed for a mobile number.
    QString smsCode(const QString& mobile);

    // Uses a port nobody listens on (for the server-down case).
    void useDeadPort();
    // Writes the ini that points the client at the server and runs the client's start-up.
    bool startClient();

    // Top-level windows by objectName (visible ones only).
    MxQuickWindow* window(const QString& objectName) const;
    static QQuickItem* item(QQuickWindow* w, const QString& objectName);
    // Clicks the item's centre once it is visible and enabled (waits up to 5 s); false if it never is.
    bool click(QQuickWindow* w, const QString& objectName);
    bool setText(QQuickWindow* w, const QString& objectName, const QString& text);
    // Saves a picture of the window under the screens directory.
    void shot(QQuickWindow* w, const QString& name);

    // Message boxes seen so far (closed automatically after their picture is taken).
    QList<Message> messages() const { return m_messages; }
    bool hasMessage(const QString& text) const;

    // Warnings from the QML of the windows and views (binding errors, missing types...).
    static QStringList qmlWarnings();

    // What the client asked the process to do.
    QList<int> quits() const { return m_quits; }
    QList<QPair<QString, QStringList>> starts() const { return m_starts; }

private:
    void pollMessageBoxes();

    QString m_scenario;
    QTemporaryDir m_appDir;
    QTemporaryDir m_dataDir;
    QTemporaryDir m_mediaDir;
    QProcess m_server;
    QString m_serverOut;
    int m_port = 0;
    int m_shotNo = 0;
    QTimer m_msgTimer;
    QList<QPointer<QQuickWindow>> m_seenBoxes;
    QList<Message> m_messages;
    QList<int> m_quits;
    QList<QPair<QString, QStringList>> m_starts;
};
