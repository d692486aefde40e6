#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

class MxQuickWindow;
class QQuickItem;

// Shows one player item alone in a frameless, application-modal full-screen window and puts it
// back under its old parent, with its old placement, when that window goes.
class TSYFullScreenHelper : public QObject
{
    Q_OBJECT
public:
    TSYFullScreenHelper(const QString& contentName, QObject* parent = nullptr);
    ~TSYFullScreenHelper() override;

    bool fullScreen(QQuickItem* player);
    void closeFullScreen();
    MxQuickWindow* window() const { return m_wnd; }

signals:
    void restored();

private:
    void restore();

    QString m_contentName;
    QPointer<MxQuickWindow> m_wnd;
    QPointer<QQuickItem> m_player;
    QPointer<QQuickItem> m_oldParent;
    QPointer<QQuickItem> m_oldFill;
    QRectF m_oldGeometry;
};
