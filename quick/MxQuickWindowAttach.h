#pragma once

#include <QObject>

// Attached to items of a frameless window: a hit-test-visible item inside the caption band or a
// grip receives the mouse instead of moving or resizing the window (MxWindow.hitTestVisible).
class MxQuickWindowAttach : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hitTestVisible READ hitTestVisible WRITE setHitTestVisible NOTIFY hitTestVisibleChanged)
public:
    explicit MxQuickWindowAttach(QObject *parent = nullptr);

    bool hitTestVisible() const { return m_hitTestVisible; }
    void setHitTestVisible(bool v);

signals:
    void hitTestVisibleChanged();

private:
    bool m_hitTestVisible = false;
};
