#pragma once

#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QNetworkReply;
class QTimer;
class IMxHttpRequestMemberCallback;

// One POST in flight. The object is itself the addressed network request; the client
// deletes it (and its reply) right after the callback has run.
class MxHttpRequest : public QObject, public QNetworkRequest
{
    Q_OBJECT
public:
    using Callback = std::function<void(QObject* context, QNetworkReply* reply)>;

    // Set on a reply that was cut because no data arrived for too long; the result
    // layer reports it as a transport failure instead of a cancellation.
    static const char* const IdleTimeoutProperty;

    explicit MxHttpRequest(QObject* parent = nullptr);
    ~MxHttpRequest() override;

    // The context is watched: a callback running after its context died receives null.
    void setCallback(QObject* context, Callback callback);
    // Takes ownership of the member callback (replacing and deleting an earlier one).
    void setMemberCallback(IMxHttpRequestMemberCallback* callback);
    bool hasCallback() const;

    QString id() const { return m_id; }
    QNetworkReply* reply() const;
    QObject* context() const { return m_context.data(); }

    // Ends the reply as cancelled; the callback still runs once.
    void abort();

public slots:
    void requestFinish();

private:
    friend class MxHttpClient;
    void attachReply(QNetworkReply* reply, int idleTimeoutMs);
    void idleTimedOut();

    QString m_id;
    QPointer<QObject> m_context;
    Callback m_callback;
    IMxHttpRequestMemberCallback* m_memberCallback = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer* m_idleTimer = nullptr;
    bool m_finished = false;
};
