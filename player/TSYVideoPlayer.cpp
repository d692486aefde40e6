/*
 * Connects the player page to the cache loader. getCacheVideoPath either returns an address to
 * play now or leaves the answer to the loader's later checkFinished. cacheVideo opens a
 * confirmation dialog, and only a confirmed close leads to cacheVideoProc and a download. The
 * loader's signals are turned into stateNotify codes and into videoType: 2 after a cache hit or a
 * finished download, 1 otherwise. The cache directory is read from the global object on every
 * check or download and handed to the loader just before it is used.
 */
#include "player/TSYVideoPlayer.h"

#include "app/MxQmlGlobalVar.h"
#include "app/UserInfo.h"
#include "player/TSYFullScreenHelper.h"
#include "player/TSYVideoCacheLoader.h"
#include "quick/MxQuickWindow.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTimer>

TSYVideoPlayer::TSYVideoPlayer(QObject* parent)
    : QObject(parent)
    , m_fullScreen(new TSYFullScreenHelper(tag(), this))
    , m_nam(new QNetworkAccessManager(this))
    , m_loader(new TSYVideoCacheLoader(m_nam, this))
{
    // Both counts are copied before a single downloadSizeChanged is emitted, since that one signal
    // notifies both size properties.
    connect(m_loader, &TSYVideoCacheLoader::progress, this, [this](qint64 received, qint64 total) {
        m_downloadedSize = received;
        m_downloadSize = total;
        emit downloadSizeChanged();
    });
    // Every outcome, success or failure, is reported as NT_CacheVideoFinish with the loader's code
    // and payload; only success switches videoType to 2.
    connect(m_loader, &TSYVideoCacheLoader::finished, this, [this](int code, const QString& payload) {
        if (code == 0)
            setVideoType(2);
        emit stateNotify(NT_CacheVideoFinish, code, payload);
    });
    connect(m_loader, &TSYVideoCacheLoader::checkFinished, this,
            [this](int code, const QString& payload, bool fromCache) {
                // fromCache alone decides the type, so an unreachable server that falls back to
                // the cache file also yields 2.
                setVideoType(fromCache ? 2 : 1);
                emit stateNotify(NT_CacheReady, code, payload);
            });
}

TSYVideoPlayer::~TSYVideoPlayer()
{
    qDebug() << "====================== TSYVideoPlayer::~TSYVideoPlayer() start =============================";
    // Disconnecting first keeps the cancel and the deletions below from emitting into this object
    // while it is being destroyed.
    m_loader->disconnect(this);
    cancelCacheDownload();
    // The loader uses m_nam, so it is deleted before the manager; both are children of this and
    // are nulled so cancelCacheDownload's null check holds.
    delete m_loader;
    m_loader = nullptr;
    delete m_nam;
    m_nam = nullptr;
    qDebug() << "====================== TSYVideoPlayer::~TSYVideoPlayer() end =============================";
}

QString TSYVideoPlayer::cacheDirectory()
{
    MxQmlGlobalVar* g = MxQmlGlobalVar::instance();
    return g ? g->getVideoCachePath() : QString();
}

bool TSYVideoPlayer::cacheEnabled()
{
    MxQmlGlobalVar* g = MxQmlGlobalVar::instance();
    // A missing global object or user means caching is off; any non-zero videoCache value means
    // on.
    return g && g->userInfo() && g->userInfo()->videoCache() != 0;
}

void TSYVideoPlayer::setVideoType(int t)
{
    if (m_videoType == t)
        return;
    m_videoType = t;
    emit videoTypeChanged();
}

QString TSYVideoPlayer::getCacheVideoPath(QString url)
{
    // Any check still waiting for the server is cancelled first, even when caching is off, so it
    // cannot report for an earlier address.
    m_loader->cancelCheck();
    if (!cacheEnabled()) {
        setVideoType(1);
        return url;
    }
    m_loader->setCacheDir(cacheDirectory());
    // An empty answer means checkFinished will set the type later; a non-empty one is played at
    // once as type 1.
    const QString now = m_loader->checkCache(url);
    if (!now.isEmpty())
        setVideoType(1);
    return now;
}

int TSYVideoPlayer::cacheVideo(QString url)
{
    // An address that is already a cache file returns 1 without opening a dialog.
    if (url.startsWith(QLatin1String("mxfs://")))
        return 1;
    MxQuickWindow* dlg = MxQuickWindow::openWindow(QUrl(QStringLiteral("qrc:/Windows/WndVideoCacheSetting.qml")),
                                                   m_ownerWnd.data());
    if (!dlg) {
        // No dialog, no confirmation: the page gets its controls back as after a cancel.
        QTimer::singleShot(0, this, [this]() { emit stateNotify(NT_CacheVideoFinish, -1002, QStringLiteral("已取消！")); });
        return 0;
    }
    dlg->setModality(Qt::ApplicationModal);
    QPointer<QObject> guard(dlg);
    // The result is read as the dialog is destroyed: dlgResult 0 confirms, while a missing or
    // other value reports -1002 as a cancel.
    connect(dlg, &MxQuickWindow::windowDestroy, this, [this, dlg, url]() {
        const QVariant r = dlg->property("dlgResult");
        if (!r.isValid() || r.toInt() != 0) {
            emit stateNotify(NT_CacheVideoFinish, -1002, QStringLiteral("已取消！"));
            return;
        }
        emit stateNotify(NT_CacheVideoStart, 0);
        cacheVideoProc(url);
    });
    // 0 only means the question is open; the outcome always arrives through stateNotify.
    return 0;
}

void TSYVideoPlayer::cacheVideoProc(const QString& url)
{
    m_loader->setCacheDir(cacheDirectory());
    m_loader->download(url);
}

void TSYVideoPlayer::cancelCacheDownload()
{
    if (m_loader && m_loader->isDownloading()) {
        qDebug() << "====================== TSYVideoPlayer::cancelCacheDownload m_pNR->abort() =============================";
        m_loader->cancel();
    }
}

void TSYVideoPlayer::removeCache(QUrl source)
{
    // The cache check answers "mxfs://" + the local path; only a file inside the cache goes.
    const QString local = TSYVideoCacheLoader::localPathOf(source.toString(QUrl::FullyEncoded));
    // Both paths are cleaned so that ".." segments are resolved before the prefix test. The added
    // '/' stops a sibling from matching, e.g. root "/c/v" does not match "/c/video/x".
    const QString root = QDir::cleanPath(cacheDirectory());
    const QString clean = QDir::cleanPath(local);
    if (!local.isEmpty() && !root.isEmpty() && clean.startsWith(root + QLatin1Char('/')))
        QFile::remove(clean);
    // The type returns to 1 whether or not a file was removed.
    setVideoType(1);
}

bool TSYVideoPlayer::fullScreen(QQuickItem* player)
{
    return m_fullScreen->fullScreen(player);
}

void TSYVideoPlayer::closeFullScreen()
{
    m_fullScreen->closeFullScreen();
}
