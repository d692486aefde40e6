/*
 * Backs the video-cache settings window. calcCacheSize fills two MiB properties, free space on the
 * cache's volume and size of the cache folder, which read -1 while computing, and reports through
 * stateNotify(NT_CalcSizeFinish, code, text). setCachePath stores the new root and moves the old
 * cache's content on a thread-pool thread. It then returns to the GUI thread through
 * movePathFinished, whose handler reports NT_SetCachePathFinish and recomputes the sizes. The
 * static helpers work only on paths and need no instance.
 */
#include "windows/WndVideoCacheSetting.h"

#include "app/MxQmlGlobalVar.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThreadPool>

WndVideoCacheSetting::WndVideoCacheSetting(QWindow *parent)
    : MxQuickWindow(parent), m_global(MxQmlGlobalVar::instance())
{
    setModality(Qt::WindowModal);
}

void WndVideoCacheSetting::setCacheDiskSize(qint64 v)
{
    if (m_cacheDiskSize == v)
        return;
    m_cacheDiskSize = v;
    emit cacheDiskSizeChanged();
}

void WndVideoCacheSetting::setCacheSize(qint64 v)
{
    if (m_cacheSize == v)
        return;
    m_cacheSize = v;
    emit cacheSizeChanged();
}

QString WndVideoCacheSetting::cacheSizeText(qint64 mib)
{
    if (mib < 0)
        return QStringLiteral("计算中...");
    // Above 1024 MiB the size is shown in whole GiB rounded to nearest: 1536 MiB gives 2 GiB and
    // 1025 MiB gives 1 GiB. Exactly 1024 stays "1024 MiB".
    if (mib > 1024)
        return QStringLiteral("%1 GiB").arg(qRound64(mib / 1024.0));
    return QStringLiteral("%1 MiB").arg(mib);
}

QString WndVideoCacheSetting::diskSizeText(qint64 mib)
{
    if (mib < 0)
        return QStringLiteral("计算中...");
    if (mib > 1024) {
        const qint64 gib = qRound64(mib / 1024.0);
        // 8 GiB or more is rated green, smaller GiB values yellow, and anything up to 1024 MiB
        // red. Example: 7680 MiB is 7.5, which rounds to 8, so it shows green.
        if (gib >= 8)
            return QStringLiteral("<span style='color: green;'>%1 GiB（优）</span>").arg(gib);
        return QStringLiteral("<span style='color: yellow;'>%1 GiB（良）</span>").arg(gib);
    }
    return QStringLiteral("<span style='color: red;'>%1 MiB（低）</span>").arg(mib);
}

qint64 WndVideoCacheSetting::availableBytes(const QString &path)
{
    // The volume of a folder not made yet is that of its nearest existing parent.
    QFileInfo fi(QDir::cleanPath(QDir(path).absolutePath()));
    while (!fi.exists()) {
        const QString up = fi.absolutePath();
        // At the root the parent path equals the path itself, so the walk stops there instead of
        // looping.
        if (up == fi.absoluteFilePath())
            return -1;
        fi = QFileInfo(up);
    }
    QStorageInfo storage(fi.absoluteFilePath());
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

qint64 WndVideoCacheSetting::directoryBytes(const QString &dir)
{
    qint64 total = 0;
    // Hidden and system files count too. Only file sizes are summed, not directory entries.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

void WndVideoCacheSetting::calcCacheSize(const QString &cp)
{
    // The screen sees -1, its computing text, before the synchronous walk below.
    setCacheDiskSize(-1);
    setCacheSize(-1);
    // An empty argument means the configured cache path.
    const QString path = !cp.isEmpty() ? cp : (m_global ? m_global->getVideoCachePath() : QString());
    if (path.isEmpty()) {
        setCacheDiskSize(0);
        setCacheSize(0);
        emit stateNotify(NT_CalcSizeFinish, 2, QStringLiteral("请指定缓存目录后，再试一次！"));
        return;
    }
    const qint64 free = availableBytes(path);
    // Shifting by 20 turns bytes into whole MiB, truncating: 5,000,000,000 bytes gives 4768 MiB.
    // An unknown volume (-1) shows as 0.
    setCacheDiskSize(free < 0 ? 0 : (free >> 20));
    if (QFileInfo(path).isDir()) {
        setCacheSize(directoryBytes(path) / 1048576);
    } else if (!QDir().mkpath(path)) {
        setCacheSize(0);
        emit stateNotify(NT_CalcSizeFinish, 1,
                         QStringLiteral("创建缓存目录失败，请确定有足够的权限在此磁盘创建目录，或选择其它磁盘再试一次！"));
        return;
    } else {
        setCacheSize(0);
    }
    emit stateNotify(NT_CalcSizeFinish, 0, QString());
}

static bool isSameOrAncestor(const QString &entry, const QString &target)
{
    // Matching on a '/' boundary keeps /a/cache from counting as an ancestor of /a/cache2.
    return target == entry || target.startsWith(entry + QLatin1Char('/'));
}

static bool moveEntries(const QString &src, const QString &dst, const QString &finalDst)
{
    if (!QDir().mkpath(dst))
        return false;
    bool ok = true;
    const QFileInfoList entries =
        QDir(src).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : entries) {
        const QString from = fi.absoluteFilePath();
        const QString to = dst + QLatin1Char('/') + fi.fileName();
        // A new folder chosen inside the old cache must not be moved into itself.
        if (isSameOrAncestor(from, finalDst)) {
            // The content of an ancestor is moved except the target branch itself. The ancestor is
            // not removed because it now holds the new cache.
            if (from != finalDst)
                ok = moveEntries(from, to, finalDst) && ok;
            continue;
        }
        if (fi.isDir() && !fi.isSymLink()) {
            // A subfolder is removed only when everything under it moved. Symlinks to folders are
            // renamed like files, not followed.
            if (moveEntries(from, to, finalDst))
                QDir().rmdir(from);
            else
                ok = false;
        } else if (QFileInfo::exists(to) || !QFile::rename(from, to)) {
            ok = false;
        }
    }
    return ok;
}

bool WndVideoCacheSetting::moveCache(const QString &src, const QString &dst)
{
    const QString from = QDir::cleanPath(QDir(src).absolutePath());
    const QString to = QDir::cleanPath(QDir(dst).absolutePath());
    // Both paths are normalised, so "a/b/" and "a/b" compare equal.
    if (from == to)
        return true;
    // Without an old cache folder there is nothing to move; only the target is created.
    if (!QFileInfo(from).isDir())
        return QDir().mkpath(to);
    // finalDst starts equal to dst, so every level of the walk can spot the target inside the
    // source.
    const bool ok = moveEntries(from, to, to);
    // The source is removed only when nothing, hidden entries included, remains; a partial move
    // keeps it.
    if (QDir(from).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        QDir().rmdir(from);
    return ok;
}

void WndVideoCacheSetting::setCachePath(const QUrl &url)
{
    if (url.isEmpty()) {
        emit stateNotify(NT_SetCachePathFinish, 1, QStringLiteral("目录不可为空！"));
        return;
    }
    // Local file URLs become paths; other URLs are used as their text.
    const QString root = url.isLocalFile() ? url.toLocalFile() : url.toString();
    QString newDir = QStringLiteral("%1/%2").arg(root, QStringLiteral("tsy_xy_vcache"));
    // Collapses the double slash of a root ending in '/'. Example: root "/" gives
    // "/tsy_xy_vcache".
    newDir.replace(QLatin1String("//"), QLatin1String("/"));
    const QString oldDir = m_global ? m_global->getVideoCachePath() : QString();
    if (newDir == oldDir) {
        emit stateNotify(NT_SetCachePathFinish, 0);
        return;
    }
    // The setting changes before the move starts, so it stays changed even when the move reports
    // code 1.
    if (m_global)
        m_global->setVideoCachePath(root);

    if (m_moveConnection)
        disconnect(m_moveConnection);
    // Replacing the stored connection keeps onMovePathFinished connected at most once.
    m_moveConnection = connect(this, &WndVideoCacheSetting::movePathFinished, this,
                               &WndVideoCacheSetting::onMovePathFinished);
    QPointer<WndVideoCacheSetting> self(this);
    QThreadPool::globalInstance()->start([self, oldDir, newDir] {
        // Runs off the GUI thread and uses only static helpers and the copied strings, never a
        // member of the window.
        const int ret = (oldDir.isEmpty() ? QDir().mkpath(newDir) : moveCache(oldDir, newDir)) ? 0 : 1;
        // Back on the GUI thread; the window may have gone meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, ret] {
                if (self)
                    emit self->movePathFinished(ret);
            },
            Qt::QueuedConnection);
    });
}

void WndVideoCacheSetting::onMovePathFinished(int ret)
{
    // One-shot: the connection is dropped after the first result.
    disconnect(m_moveConnection);
    m_moveConnection = {};
    if (ret == 0)
        emit stateNotify(NT_SetCachePathFinish, 0);
    else
        emit stateNotify(NT_SetCachePathFinish, 1,
                         QStringLiteral("缓存目录更改成功。有一些文件无法完成从源缓存到目标缓存的迁移，请手动进行数据迁移！"));
    // Sizes are recomputed for the newly configured path.
    calcCacheSize(QString());
}
