#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <functional>

class QNetworkAccessManager;
class QNetworkCookieJar;
class QNetworkReply;
class IMxJsonObject;
class MxHttpRequest;

// The one HTTP client of the process. Every call is a POST whose callback runs exactly
// once on the GUI thread; reply and request are deleted right after it.
class MxHttpClient : public QObject
{
    Q_OBJECT
public:
    enum BodyKind
    {
        BodyJson = 1,
        BodyForm = 2,
        BodyMultiPart = 3,
    };

    // A request that receives no data for this long ends as a transport failure.
    static constexpr int DefaultIdleTimeoutMs = 30000;

    static MxHttpClient* instance();

    void setBaseUrl(const QString& url);
    QString baseUrl() const;
    QString userAgent() const { return m_userAgent; }
    QNetworkAccessManager* networkAccessManager() const { return m_manager; }

    int idleTimeout() const { return m_idleTimeoutMs; }
    // 0 or less switches the watch off.
    void setIdleTimeout(int ms) { m_idleTimeoutMs = ms; }

    // Null (nothing sent, callback never called) for an empty url or an empty callback.
    MxHttpRequest* post(const QString& url, IMxJsonObject* param, QObject* context,
                        std::function<void(QObject*, QNetworkReply*)> callback, int bodyKind);
    // Sends a request built and addressed by the caller. A request without any callback
    // is not sent: null is returned and the request stays the caller's.
    MxHttpRequest* send(IMxJsonObject* param, MxHttpRequest* request, int bodyKind);
    void removeRequest(MxHttpRequest* request);
    // Requests sent and not yet finished.
    int pendingCount() const;

private:
    MxHttpClient();

    QString m_baseUrl;
    QString m_userAgent;
    QNetworkAccessManager* m_manager = nullptr;
    QNetworkCookieJar* m_cookieJar = nullptr;
    QHash<QString, MxHttpRequest*> m_requests;
    mutable QMutex m_requestsLock;
    int m_idleTimeoutMs = DefaultIdleTimeoutMs;
};
