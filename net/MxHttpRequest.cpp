/*
 * Carries one POST from send to callback. attachReply connects the reply's finished signal to
 * requestFinish and may arm an idle timer that aborts a silent reply. requestFinish runs the
 * member callback, or else the lambda, unregisters from the client and schedules both reply and
 * request for deletion.
 */
#include "net/MxHttpRequest.h"

#include "net/IMxHttpRequestMemberCallback.h"
#include "net/MxHttpClient.h"

#include <QNetworkReply>
#include <QTimer>
#include <QUuid>

const char* const MxHttpRequest::IdleTimeoutProperty = "mxIdleTimeout";

MxHttpRequest::MxHttpRequest(QObject* parent)
    : QObject(parent)
    , m_id(QUuid::createUuid().toString(QUuid::Id128))
{
}

MxHttpRequest::~MxHttpRequest()
{
    delete m_memberCallback;
}

void MxHttpRequest::setCallback(QObject* context, Callback callback)
{
    m_context = context;
    m_callback = std::move(callback);
}

void MxHttpRequest::setMemberCallback(IMxHttpRequestMemberCallback* callback)
{
    // Setting the held callback again must not delete it.
    if (callback == m_memberCallback)
        return;
    delete m_memberCallback;
    m_memberCallback = callback;
}

bool MxHttpRequest::hasCallback() const
{
    return m_memberCallback != nullptr || static_cast<bool>(m_callback);
}

QNetworkReply* MxHttpRequest::reply() const
{
    return m_reply.data();
}

void MxHttpRequest::abort()
{
    if (m_reply && !m_finished)
        m_reply->abort();
}

void MxHttpRequest::attachReply(QNetworkReply* reply, int idleTimeoutMs)
{
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, &MxHttpRequest::requestFinish);
    if (idleTimeoutMs <= 0)
        return;
    // Only silence ends a request: every byte moved in either direction restarts the clock.
    m_idleTimer = new QTimer(this);
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(idleTimeoutMs);
    connect(m_idleTimer, &QTimer::timeout, this, &MxHttpRequest::idleTimedOut);
    auto restart = [this]() {
        if (!m_finished)
            m_idleTimer->start();
    };
    connect(reply, &QNetworkReply::readyRead, this, restart);
    connect(reply, &QNetworkReply::downloadProgress, this, restart);
    connect(reply, &QNetworkReply::uploadProgress, this, restart);
    connect(reply, &QNetworkReply::metaDataChanged, this, restart);
    m_idleTimer->start();
}

void MxHttpRequest::idleTimedOut()
{
    if (!m_reply || m_finished)
        return;
    // The property is set before abort, because abort makes the reply emit finished, and the
    // callback reads the property.
    m_reply->setProperty(IdleTimeoutProperty, true);
    m_reply->abort();
}

void MxHttpRequest::requestFinish()
{
    // A second finished signal returns here, so the callback runs at most once.
    if (m_finished)
        return;
    m_finished = true;
    if (m_idleTimer)
        m_idleTimer->stop();

    QNetworkReply* r = m_reply.data();
    if (m_memberCallback)
        m_memberCallback->invoke(r);
    else if (m_callback)
        m_callback(m_context.data(), r);

    MxHttpClient::instance()->removeRequest(this);
    if (r)
        r->deleteLater();
    deleteLater();
}
