#include "LoopbackHttpServer.h"

#include <httplib.h>

#include <QRegularExpression>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Names in the order the parts arrived, duplicates kept.
QStringList WireRequest::partNames() const
{
    QStringList out;
    for (const WirePart& p : parts)
        out << QString::fromUtf8(p.name);
    return out;
}

// Each part as "name=body", so a whole form can be compared with one list.
QStringList WireRequest::partTexts() const
{
    QStringList out;
    for (const WirePart& p : parts)
        out << QString::fromUtf8(p.name) + QLatin1Char('=') + QString::fromUtf8(p.body);
    return out;
}

// The first part with that name; an empty string when none matches, the same as an empty body.
QString WireRequest::part(const QString& name) const
{
    for (const WirePart& p : parts) {
        if (QString::fromUtf8(p.name) == name)
            return QString::fromUtf8(p.body);
    }
    return QString();
}

struct LoopbackHttpServer::Impl
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Mutable so the const getters can lock it; it also guards stopping, which the condition
    // variable waits on.
    mutable std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    QList<WireRequest> requests;
    WireReply defaultReply;
    QMap<QByteArray, WireReply> replies;

    // Turns the library's request into a WireRequest, records it, then answers with the reply set
    // for its exact path or the default one.
    void handle(const httplib::Request& req, httplib::Response& res)
    {
        WireRequest w;
        w.method = QByteArray::fromStdString(req.method);
        w.path = QByteArray::fromStdString(req.path);
        // Header names are lowercased; a repeated header keeps only its last value in the map.
        for (const auto& h : req.headers)
            w.headers.insert(QByteArray::fromStdString(h.first).toLower(), QByteArray::fromStdString(h.second));
        // The pre-routing step hid the multipart type from the library so that the raw
        // body stays available; put it back in the record.
        if (w.headers.contains("x-wire-content-type")) {
            w.headers.insert("content-type", w.headers.take("x-wire-content-type"));
        }
        w.body = QByteArray::fromStdString(req.body);
        // Parts stay empty unless the restored content type is multipart/form-data with a
        // boundary.
        w.parts = parseMultipart(w.headers.value("content-type"), w.body);

        WireReply reply;
        {
            // Recording and reply lookup share one lock so a reply set before a request is seen by
            // it.
            std::lock_guard<std::mutex> g(lock);
            requests.append(w);
            reply = replies.value(w.path, defaultReply);
        }
        // Stalls up to stallMs but ends early once stop sets stopping, so stopping never waits out
        // a long stall.
        if (reply.stallMs > 0) {
            std::unique_lock<std::mutex> g(lock);
            wake.wait_for(g, std::chrono::milliseconds(reply.stallMs), [this] { return stopping; });
        }
        res.status = reply.status;
        if (!reply.setCookie.isEmpty())
            res.set_header("Set-Cookie", reply.setCookie.toStdString());
        if (reply.dripChunks > 0) {
            const std::string body = reply.body.toStdString();
            const int chunks = reply.dripChunks;
            const int interval = reply.dripIntervalMs;
            // Not a compressible type: a compressor would hold the pieces back until the end.
            res.set_chunked_content_provider(
                "application/octet-stream", [this, body, chunks, interval](size_t, httplib::DataSink& sink) {
                    // Ceiling division: a 10-byte body in 3 chunks gives step 4, sent as 4, 4 and
                    // 2 bytes.
                    const size_t step = (body.size() + chunks - 1) / chunks;
                    for (size_t off = 0; off < body.size(); off += step) {
                        {
                            std::unique_lock<std::mutex> g(lock);
                            // Waits one interval before each piece; returning false when stopping
                            // ends the response early.
                            if (wake.wait_for(g, std::chrono::milliseconds(interval), [this] { return stopping; }))
                                return false;
                        }
                        sink.write(body.data() + off, std::min(step, body.size() - off));
                    }
                    sink.done();
                    return true;
                });
            return;
        }
        // Without dripping, the whole body goes out at once as JSON.
        res.set_content(reply.body.toStdString(), "application/json");
    }
};

LoopbackHttpServer::LoopbackHttpServer() : d(new Impl) {}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stop();
}

// Returns false when no port could be bound; otherwise it returns only once the listen loop is
// running, so requests sent right after start are served.
bool LoopbackHttpServer::start()
{
    d->server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        // The request object is the server's own mutable one; the library would otherwise
        // consume a multipart body part by part into an unordered map.
        auto& r = const_cast<httplib::Request&>(req);
        const auto it = r.headers.find("Content-Type");
        // rfind at position 0 is a prefix test for the multipart type.
        if (it != r.headers.end() && it->second.rfind("multipart/form-data", 0) == 0) {
            const std::string type = it->second;
            r.headers.erase(it);
            r.headers.emplace("X-Wire-Content-Type", type);
        }
        // Unhandled lets normal routing go on to the handlers.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { d->handle(req, res); };
    // ".*" routes every path to the same handler.
    d->server.Post(".*", handler);
    d->server.Get(".*", handler);
    d->port = d->server.bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        return false;
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

// The flag is set under the lock before notify_all, so a waiting reply cannot miss it; the
// joinable check keeps a second call, as from the destructor, from joining again.
void LoopbackHttpServer::stop()
{
    {
        std::lock_guard<std::mutex> g(d->lock);
        d->stopping = true;
    }
    d->wake.notify_all();
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(d->port);
}

void LoopbackHttpServer::setDefaultReply(const WireReply& reply)
{
    std::lock_guard<std::mutex> g(d->lock);
    d->defaultReply = reply;
}

void LoopbackHttpServer::setReply(const QByteArray& path, const WireReply& reply)
{
    std::lock_guard<std::mutex> g(d->lock);
    d->replies.insert(path, reply);
}

// Also resets the default reply to a default-constructed WireReply.
void LoopbackHttpServer::clearReplies()
{
    std::lock_guard<std::mutex> g(d->lock);
    d->replies.clear();
    d->defaultReply = WireReply();
}

// Returns a copy taken under the lock, so it stays valid while worker threads keep recording.
QList<WireRequest> LoopbackHttpServer::requests() const
{
    std::lock_guard<std::mutex> g(d->lock);
    return d->requests;
}

int LoopbackHttpServer::requestCount() const
{
    std::lock_guard<std::mutex> g(d->lock);
    return d->requests.size();
}

void LoopbackHttpServer::clearRequests()
{
    std::lock_guard<std::mutex> g(d->lock);
    d->requests.clear();
}

// Splits the body at each "--boundary" line; the closing "--boundary--" ends the loop. For each
// part, the lines before the first blank line are headers and the rest, up to the CRLF before the
// next delimiter, is the body. A non-multipart type or one without a boundary yields no parts.
QList<WirePart> LoopbackHttpServer::parseMultipart(const QByteArray& contentType, const QByteArray& body)
{
    QList<WirePart> parts;
    static const QRegularExpression re(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(contentType));
    if (!contentType.startsWith("multipart/form-data") || !m.hasMatch())
        return parts;
    const QByteArray delim = "--" + m.captured(1).toLatin1();
    int pos = body.indexOf(delim);
    while (pos >= 0) {
        pos += delim.size();
        if (body.mid(pos, 2) == "--")
            break;  // closing delimiter
        if (body.mid(pos, 2) == "\r\n")
            pos += 2;
        // A part whose next delimiter is missing is dropped and parsing stops.
        const int next = body.indexOf("\r\n" + delim, pos);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(pos, next - pos);
        const int headerEnd = chunk.indexOf("\r\n\r\n");
        WirePart part;
        const QByteArray head = headerEnd >= 0 ? chunk.left(headerEnd) : QByteArray();
        // A part with no blank line has no headers, and all of it becomes the body.
        part.body = headerEnd >= 0 ? chunk.mid(headerEnd + 4) : chunk;
        for (const QByteArray& line : head.split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.isEmpty())
                continue;
            part.headerLines << l;
            const int n = l.indexOf("name=\"");
            // The name comes only from a Content-Disposition line, matched without regard to case.
            if (l.toLower().startsWith("content-disposition:") && n >= 0) {
                const int start = n + 6;
                part.name = l.mid(start, l.indexOf('"', start) - start);
            }
        }
        parts << part;
        // Moves past the CRLF so pos points at the next delimiter.
        pos = next + 2;
    }
    return parts;
}
