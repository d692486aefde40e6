/*
 * Creates one shared libVLC instance on the first get(), from three fixed options plus the extra
 * arguments. Later calls return the same pointer, so arguments set afterwards have no effect on
 * it.
 */
#include "player/vlc/MxVlcInstance.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

#include <vlc/vlc.h>

#include <vector>

QStringList MxVlcInstance::s_extra;

namespace {
QMutex g_lock;
libvlc_instance_t* g_instance = nullptr;
}

void MxVlcInstance::setExtraArguments(const QStringList& args)
{
    QMutexLocker lock(&g_lock);
    s_extra = args;
}

libvlc_instance_t* MxVlcInstance::get()
{
    if (g_instance)
        return g_instance;
    QMutexLocker lock(&g_lock);
    if (g_instance)
        return g_instance;
    // storage keeps the byte arrays alive while libvlc_new reads the pointers in argv.
    QList<QByteArray> storage{QByteArrayLiteral("--no-video-title-show"), QByteArrayLiteral("--no-snapshot-preview"),
                              QByteArrayLiteral("--no-stats")};
    for (const QString& a : s_extra)
        storage << a.toUtf8();
    std::vector<const char*> argv;
    for (const QByteArray& a : storage)
        argv.push_back(a.constData());
    g_instance = libvlc_new(int(argv.size()), argv.data());
    // On failure the pointer stays null, so the next get() tries again.
    if (!g_instance)
        qWarning() << "libVLC could not start:" << libvlc_errmsg();
    return g_instance;
}
