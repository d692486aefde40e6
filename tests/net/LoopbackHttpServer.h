#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

// One multipart part as it was on the wire.
struct WirePart
{
    QByteArray name;
    QList<QByteArray> headerLines;
    QByteArray body;
};

// One request as the server received it.
struct WireRequest
{
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  // lower-case names
    QByteArray body;
    QList<WirePart> parts;  // in wire order

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    QStringList partNames() const;
    // "key=value" per part, in wire order.
    QStringList partTexts() const;
    QString part(const QString& name) const;
};

// How the server answers one path.
struct WireReply
{
    int status = 200;
    QByteArray body = "{\"code\":200,\"msg\":\"ok\",\"data\":{}}";
    QByteArray setCookie;
    int stallMs = 0;        // answer nothing for this long (woken early on shutdown)
    int dripChunks = 0;     // answer in this many chunks ...
    int dripIntervalMs = 0; // ... one every interval
};

// A loopback HTTP server on its own thread that records every request.
class LoopbackHttpServer
{
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();

    bool start();
    void stop();
    QString baseUrl() const;  // "http://127.0.0.1:<port>/"

    void setDefaultReply(const WireReply& reply);
    void setReply(const QByteArray& path, const WireReply& reply);
    void clearReplies();

    QList<WireRequest> requests() const;
    int requestCount() const;
    void clearRequests();

    static QList<WirePart> parseMultipart(const QByteArray& contentType, const QByteArray& body);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
