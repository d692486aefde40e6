#pragma once
#include <QString>

// The per-user single-instance lock "TSY_XIAOYUAN": an advisory lock (flock) on a file
// in the runtime directory. The kernel drops it when the holder ends in any way, so a
// crashed client never blocks the next start.
class InstanceLock
{
public:
    // $XDG_RUNTIME_DIR/TSY_XIAOYUAN.lock, or TSY_XIAOYUAN-<uid>.lock in the temp directory.
    static QString defaultPath();

    explicit InstanceLock(const QString& path = defaultPath());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum Result { Acquired, HeldElsewhere, Failed };
    // Takes the lock if it is free; never waits.
    Result tryAcquire();
    // Takes the lock as soon as its holder lets it go, waiting on a thread of its own;
    // the object must then live to the end of the process.
    void acquireWhenFree();
    bool isHeld() const { return m_held; }
    QString path() const { return m_path; }

private:
    bool openFile();

    QString m_path;
    int m_fd = -1;
    bool m_held = false;
};
