#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include "quick/MxQuickWindow.h"
class QNetworkAccessManager;
class QQuickItem;
class TSYFullScreenHelper;
class TSYVideoCacheLoader;

// Native companion of the cached video player: decides between the online address and the
// cache, caches a video on request, removes broken cache files and shows the player full screen.
class TSYVideoPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(MxQuickWindow* ownerWnd READ ownerWnd WRITE setOwnerWnd)
    Q_PROPERTY(qint64 m_downloadSize READ downloadSize NOTIFY downloadSizeChanged)
    Q_PROPERTY(qint64 m_downloadedSize READ downloadedSize NOTIFY downloadSizeChanged)
    Q_PROPERTY(int videoType READ videoType WRITE setVideoType NOTIFY videoTypeChanged)
    Q_PROPERTY(QString tag READ tag CONSTANT)
public:
    enum NotifyType { NT_CacheVideoStart = 0, NT_CacheVideoFinish = 1, NT_CacheReady = 2 };
    Q_ENUM(NotifyType)

    explicit TSYVideoPlayer(QObject* parent = nullptr);
    ~TSYVideoPlayer() override;

    MxQuickWindow* ownerWnd() const { return m_ownerWnd; }
    void setOwnerWnd(MxQuickWindow* w) { m_ownerWnd = w; }
    qint64 downloadSize() const { return m_downloadSize; }
    qint64 downloadedSize() const { return m_downloadedSize; }
    int videoType() const { return m_videoType; }
    void setVideoType(int t);
    QString tag() const { return QStringLiteral("TSYVideoPlayer_FSWND"); }

    Q_INVOKABLE QString getCacheVideoPath(QString url);
    Q_INVOKABLE int cacheVideo(QString url);
    Q_INVOKABLE void cancelCacheDownload();
    Q_INVOKABLE void removeCache(QUrl source);
    Q_INVOKABLE bool fullScreen(QQuickItem* player);
    Q_INVOKABLE void closeFullScreen();

    // Downloads url into the cache now (what follows a confirmed cache dialog).
    void cacheVideoProc(const QString& url);
    // The cache directory of the global object; empty before start-up.
    static QString cacheDirectory();
    // The signed-in user's cache switch.
    static bool cacheEnabled();

signals:
    void stateNotify(int id, int nRet = -1, const QVariant& oRet = QVariant());
    void downloadSizeChanged();
    void videoTypeChanged();

private:
    void onCacheDialogClosed(QObject* dialog);

    QPointer<MxQuickWindow> m_ownerWnd;
    TSYFullScreenHelper* m_fullScreen;
    QNetworkAccessManager* m_nam;
    TSYVideoCacheLoader* m_loader;
    qint64 m_downloadSize = 0;
    qint64 m_downloadedSize = 0;
    int m_videoType = 1;
};
