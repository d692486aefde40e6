/*
 * Declares a QML-facing object that exposes an owner window and a constant tag, and has two
 * invokable methods that put a player item into full screen and take it out again through a
 * helper.
 */
#pragma once

#include <QObject>
#include <QPointer>

#include "quick/MxQuickWindow.h"
class QQuickItem;
class TSYFullScreenHelper;

// Native companion of the second video player: only the full-screen window.
class TSYVLCVideoPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(MxQuickWindow* ownerWnd READ ownerWnd WRITE setOwnerWnd)
    Q_PROPERTY(QString tag READ tag CONSTANT)
public:
    explicit TSYVLCVideoPlayer(QObject* parent = nullptr);
    ~TSYVLCVideoPlayer() override;

    MxQuickWindow* ownerWnd() const { return m_ownerWnd; }
    void setOwnerWnd(MxQuickWindow* w) { m_ownerWnd = w; }
    QString tag() const { return QStringLiteral("TSYVLCVideoPlayer_FSWND"); }

    Q_INVOKABLE bool fullScreen(QQuickItem* player);
    Q_INVOKABLE void closeFullScreen();

private:
    // A QPointer, so it reads as null once that window is destroyed.
    QPointer<MxQuickWindow> m_ownerWnd;
    TSYFullScreenHelper* m_fullScreen;
};
