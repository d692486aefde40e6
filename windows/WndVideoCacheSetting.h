#pragma once

#include "quick/MxQuickWindow.h"

#include <QPointer>
#include <QUrl>

class MxQmlGlobalVar;

// Video-cache settings: free space, size of the cache and moving it to another folder.
class WndVideoCacheSetting : public MxQuickWindow
{
    Q_OBJECT
    Q_PROPERTY(qint64 cacheDiskSize READ cacheDiskSize NOTIFY cacheDiskSizeChanged)
    Q_PROPERTY(qint64 cacheSize READ cacheSize NOTIFY cacheSizeChanged)
    Q_PROPERTY(int dlgResult READ dlgResult WRITE setDlgResult)
public:
    enum NotifyType { NT_CalcSizeFinish = 0, NT_SetCachePathFinish = 1 };
    Q_ENUM(NotifyType)

    explicit WndVideoCacheSetting(QWindow *parent = nullptr);

    qint64 cacheDiskSize() const { return m_cacheDiskSize; }
    qint64 cacheSize() const { return m_cacheSize; }
    int dlgResult() const { return m_dlgResult; }
    void setDlgResult(int v) { m_dlgResult = v; }

    Q_INVOKABLE void calcCacheSize(const QString &cp);
    Q_INVOKABLE void calcCacheSize() { calcCacheSize(QString()); }
    Q_INVOKABLE void setCachePath(const QUrl &url);

    // Texts of the screen (sizes in MiB; negative: still being computed).
    Q_INVOKABLE static QString cacheSizeText(qint64 mib);
    Q_INVOKABLE static QString diskSizeText(qint64 mib);

    // Moves the content of src into dst (created with its parents). Directories recursively,
    // files by renaming; an existing file is not replaced. src is removed once empty.
    // True when every entry moved.
    static bool moveCache(const QString &src, const QString &dst);
    // Bytes of all files below dir.
    static qint64 directoryBytes(const QString &dir);
    // Bytes available to the caller on the volume that holds path (or would hold it); -1 unknown.
    static qint64 availableBytes(const QString &path);

signals:
    void cacheDiskSizeChanged();
    void cacheSizeChanged();
    void movePathFinished(int ret);

private:
    void setCacheDiskSize(qint64 v);
    void setCacheSize(qint64 v);
    void onMovePathFinished(int ret);

    qint64 m_cacheDiskSize = -1;
    qint64 m_cacheSize = -1;
    int m_dlgResult = 3;
    QPointer<MxQmlGlobalVar> m_global;
    QMetaObject::Connection m_moveConnection;
};
