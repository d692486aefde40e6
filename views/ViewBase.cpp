/*
 * Implements the shared base of view controllers. It keeps a name-keyed registry of in-flight
 * MxHttpRequest objects guarded by a heap-allocated mutex, hands over the main window once, and
 * provides helpers that show errors and log through the global object when one exists. Requests
 * are held by QPointer, so an entry whose request was destroyed yields null rather than a dangling
 * pointer.
 */
#include "views/ViewBase.h"

#include <QDebug>
#include <QMutexLocker>

#include "app/MxQmlGlobalVar.h"
#include "net/MxHttpRequest.h"
#include "windows/WndMain.h"

ViewBase::ViewBase(QObject* parent)
    : QObject(parent)
    , m_global(MxQmlGlobalVar::instance())
    , m_lock(new QMutex())
{
}

ViewBase::~ViewBase()
{
    // Every entry is dropped, and the live ones are aborted, before the mutex is freed, because
    // removeRequest takes the lock.
    removeRequest(QString(), 1, true);
    delete m_lock;
    m_lock = nullptr;
    logLine(QStringLiteral("ViewBase::~ViewBase"));
}

bool ViewBase::canClose()
{
    return true;
}

WndMain* ViewBase::wndMain() const
{
    return m_wndMain.data();
}

void ViewBase::setWndMain(WndMain* wnd)
{
    // Only the first main window counts: a later set must not take another hand-over entry.
    if (m_wndMainTaken || !wnd)
        return;
    m_wndMainTaken = true;
    m_wndMain = wnd;
    emit wndMainChanged();
    onWndMainSet(wnd);
}

void ViewBase::onWndMainSet(WndMain*)
{
}

void ViewBase::stateNotify(int id, int nRet)
{
    emit stateNotify(id, nRet, QVariant());
}

void ViewBase::stateNotify(int id)
{
    emit stateNotify(id, -1, QVariant());
}

bool ViewBase::hasRequest(const QString& name) const
{
    QMutexLocker lock(m_lock);
    return m_requests.contains(name);
}

MxHttpRequest* ViewBase::request(const QString& name) const
{
    QMutexLocker lock(m_lock);
    return m_requests.value(name).data();
}

int ViewBase::requestCount() const
{
    QMutexLocker lock(m_lock);
    return m_requests.size();
}

void ViewBase::registerRequest(const QString& name, MxHttpRequest* request)
{
    QMutexLocker lock(m_lock);
    m_requests.insert(name, QPointer<MxHttpRequest>(request));
}

void ViewBase::removeRequest(const QString& name, int code, bool abort)
{
    // Returning here leaves the registry unchanged for a callback that reports cancellation.
    if (code == -1002)
        return;
    // Entries are taken out under the lock and aborted after it: an abort finishes the reply
    // at once, and its callback may come back into this registry.
    QList<QPointer<MxHttpRequest>> toAbort;
    {
        QMutexLocker lock(m_lock);
        if (!name.isEmpty()) {
            auto it = m_requests.find(name);
            if (it != m_requests.end()) {
                if (abort)
                    toAbort.append(it.value());
                m_requests.erase(it);
            }
        } else {
            if (abort) {
                for (auto it = m_requests.cbegin(); it != m_requests.cend(); ++it)
                    toAbort.append(it.value());
            }
            m_requests.clear();
        }
    }
    // The QPointer check skips requests that were destroyed after they were registered.
    for (const QPointer<MxHttpRequest>& r : toAbort) {
        if (r)
            r->abort();
    }
}

void ViewBase::showError(const QString& msg)
{
    if (m_global)
        m_global->messageBox(m_wndMain.data(), msg, MxQmlGlobalVar::AlertError, false);
    else
        qDebug() << msg;
}

void ViewBase::logLine(const QString& text)
{
    // Looks the global object up on every call instead of using m_global.
    if (MxQmlGlobalVar* g = MxQmlGlobalVar::instance())
        g->log(text, 0, false, false);
    else
        qDebug().noquote() << text;
}
