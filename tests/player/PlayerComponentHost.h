#pragma once

#include <QByteArray>
#include <QString>

class QObject;
class QQmlEngine;
class QQuickWindow;

// A shown window with a QML engine that can import the theme module: player components are
// created inside it as pages of 480 x 360. The global object is made on first use, with its
// settings store in storeDir.
class PlayerComponentHost
{
public:
    explicit PlayerComponentHost(const QString& storeDir) : m_storeDir(storeDir) {}
    ~PlayerComponentHost();

    // The created page (owned by the caller), or nullptr with the QML errors logged.
    QObject* create(const QByteArray& qml);
    QQuickWindow* window() const { return m_window; }

private:
    QString m_storeDir;
    QQmlEngine* m_engine = nullptr;
    QQuickWindow* m_window = nullptr;
};
