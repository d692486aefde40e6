/*
 * Implements the single-instance lock as an exclusive flock on a per-user file. openFile opens the
 * file once and keeps the descriptor for every later call. tryAcquire tests the lock without
 * blocking, and acquireWhenFree waits for it on a detached thread that uses the same descriptor.
 * Closing the descriptor in the destructor releases the lock.
 */
#include "app/InstanceLock.h"

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <cerrno>

QString InstanceLock::defaultPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset, missing or unwritable XDG_RUNTIME_DIR falls back to the temp directory.
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
        return runtime + QStringLiteral("/TSY_XIAOYUAN.lock");
    // A shared temp directory: the user id keeps users apart.
    return QDir::tempPath() + QStringLiteral("/TSY_XIAOYUAN-%1.lock").arg(::getuid());
}

InstanceLock::InstanceLock(const QString& path) : m_path(path) {}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // also drops the lock
}

bool InstanceLock::openFile()
{
    if (m_fd >= 0)
        return true;
    // No symlink following: the temp directory is shared with other users.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // On failure m_fd stays -1, so the next call tries to open the file again.
    return m_fd >= 0;
}

InstanceLock::Result InstanceLock::tryAcquire()
{
    if (m_held)
        return Acquired;
    if (!openFile())
        return Failed;
    int rc;
    // An interrupted flock is retried; any other failure leaves errno for the check below.
    do {
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_held = true;
        return Acquired;
    }
    // EWOULDBLOCK means another process holds the lock; any other error is Failed.
    return errno == EWOULDBLOCK ? HeldElsewhere : Failed;
}

void InstanceLock::acquireWhenFree()
{
    if (m_held || !openFile())
        return;
    const int fd = m_fd;
    // The thread captures the descriptor by value, not the object; closing the descriptor while it
    // waits would break the wait.
    std::thread([fd] {
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }).detach();
}
