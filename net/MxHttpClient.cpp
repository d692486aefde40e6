/*
 * Implements the process-wide POST client. post() wraps a URL and callback in an MxHttpRequest.
 * send() then adds fixed headers, picks the body from the parameter object and posts through one
 * QNetworkAccessManager with a shared cookie jar. It registers the request by id and hands it the
 * reply. Each request removes itself through removeRequest when its reply finishes, so m_requests
 * holds the requests sent and not yet finished.
 */
#include "net/MxHttpClient.h"

#include "app/MxQmlGlobalVar.h"
#include "net/IMxJsonObject.h"
#include "net/MxHttpRequest.h"

#include <QAtomicPointer>
#include <QDebug>
#include <QHttpMultiPart>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QUrl>

namespace {
QAtomicPointer<MxHttpClient> g_instance;
QMutex g_instanceLock;
}

// Double-checked creation: the acquire load lets callers skip the lock once the client exists. The
// second load under the lock keeps two threads from creating two clients.
MxHttpClient* MxHttpClient::instance()
{
    MxHttpClient* c = g_instance.loadAcquire();
    if (c)
        return c;
    QMutexLocker lock(&g_instanceLock);
    c = g_instance.loadAcquire();
    if (!c) {
        c = new MxHttpClient();
        g_instance.storeRelease(c);
    }
    return c;
}

MxHttpClient::MxHttpClient()
    : m_userAgent(QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                                 "(KHTML, like Gecko) Chrome/68.0.3440.106 Safari/537.36"))
{
    m_manager = new QNetworkAccessManager(this);
    m_cookieJar = new QNetworkCookieJar(this);
    m_manager->setCookieJar(m_cookieJar);
    // The manager takes the jar; keep it owned by the client whatever Qt does.
    m_cookieJar->setParent(this);
}

void MxHttpClient::setBaseUrl(const QString& url)
{
    m_baseUrl = url;
}

QString MxHttpClient::baseUrl() const
{
    return m_baseUrl;
}

MxHttpRequest* MxHttpClient::post(const QString& url, IMxJsonObject* param, QObject* context,
                                  std::function<void(QObject*, QNetworkReply*)> callback, int bodyKind)
{
    // The url is used as given, with m_baseUrl not prefixed here. An empty url or callback returns
    // before any request object is created.
    if (url.isEmpty() || !callback)
        return nullptr;

    if (MxQmlGlobalVar* g = MxQmlGlobalVar::instance())
        g->log(url);
    else
        qDebug().noquote() << url;

    auto* request = new MxHttpRequest();
    request->setUrl(QUrl(url, QUrl::TolerantMode));
    request->setCallback(context, std::move(callback));
    return send(param, request, bodyKind);
}

MxHttpRequest* MxHttpClient::send(IMxJsonObject* param, MxHttpRequest* request, int bodyKind)
{
    if (!request || !request->hasCallback())
        return nullptr;

    request->setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    request->setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request->setRawHeader("Cache-Control", "no-cache");

    // MxHttpRequest is itself a QNetworkRequest, so the headers set above travel with it.
    const QNetworkRequest& netRequest = *request;
    QNetworkReply* reply = nullptr;
    // Without a parameter object the body is empty whatever bodyKind says. Any bodyKind other than
    // BodyJson and BodyForm takes the multipart branch.
    if (!param) {
        reply = m_manager->post(netRequest, QByteArray());
    } else if (bodyKind == BodyJson) {
        request->setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json, charset=utf-8;"));
        reply = m_manager->post(netRequest, param->toJson());
    } else if (bodyKind == BodyForm) {
        request->setHeader(QNetworkRequest::ContentTypeHeader,
                           QByteArray("application/x-www-form-urlencoded, charset=utf-8;"));
        reply = m_manager->post(netRequest, param->toFormData());
    } else {
        QHttpMultiPart* multi = param->toMultiPart();
        if (multi) {
            reply = m_manager->post(netRequest, multi);
            // The multipart body must live until the upload ends; parenting it to the reply
            // deletes it together with the reply.
            multi->setParent(reply);
        } else {
            reply = m_manager->post(netRequest, QByteArray());
        }
    }

    {
        QMutexLocker lock(&m_requestsLock);
        // Registered before attachReply connects the finished signal, so the request is listed by
        // the time requestFinish removes it.
        m_requests.insert(request->id(), request);
    }
    request->attachReply(reply, m_idleTimeoutMs);
    return request;
}

void MxHttpClient::removeRequest(MxHttpRequest* request)
{
    if (!request)
        return;
    QMutexLocker lock(&m_requestsLock);
    m_requests.remove(request->id());
}

int MxHttpClient::pendingCount() const
{
    QMutexLocker lock(&m_requestsLock);
    return m_requests.size();
}
