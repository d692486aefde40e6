/*
 * Runs a cpp-httplib server on its own thread, on a free loopback port, and answers requests from
 * a path-keyed table. The test thread fills that table through put, under a mutex. The counts of
 * HEAD and GET requests are atomics the test thread can read at any time.
 */
#pragma once

// Loopback http server for the player tests and benchmarks: serves byte strings at paths, with or
// without a "Content-Md5" header, optionally slowly (so a download can be cancelled half-way).

#include <httplib.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class TestHttpFixture
{
public:
    struct Entry {
        QByteArray body;
        QByteArray md5;      // empty: no header
        int chunkDelayMs = 0;
    };

    TestHttpFixture()
    {
        // The pattern matches every path, so unknown paths still reach serve and get a 404.
        m_server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
        // Binding happens before the thread starts, so port() and base() are valid as soon as the
        // constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this]() { m_server.listen_after_bind(); });
        // Waiting until the server listens keeps a test's first request from being refused.
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~TestHttpFixture()
    {
        // stop makes listen_after_bind return, so the join below can finish.
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    void put(const QString& path, const QByteArray& body, const QByteArray& md5 = {}, int chunkDelayMs = 0)
    {
        std::lock_guard<std::mutex> l(m_lock);
        // Putting the same path again replaces its entry.
        m_entries[path.toStdString()] = Entry{body, md5, chunkDelayMs};
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int port() const { return m_port; }
    int headCount() const { return m_heads; }
    int getCount() const { return m_gets; }

private:
    void serve(const httplib::Request& req, httplib::Response& res)
    {
        // The entry is copied out under the lock, so a slow streamed body never holds the mutex
        // while it sends.
        Entry e;
        {
            std::lock_guard<std::mutex> l(m_lock);
            auto it = m_entries.find(req.path);
            // Unknown paths return here, so they are counted neither as HEAD nor as GET.
            if (it == m_entries.end()) {
                res.status = 404;
                return;
            }
            e = it->second;
        }
        (req.method == "HEAD" ? m_heads : m_gets)++;
        if (!e.md5.isEmpty())
            res.set_header("Content-Md5", e.md5.toStdString());
        if (e.chunkDelayMs == 0) {
            res.set_content(std::string(e.body.constData(), size_t(e.body.size())), "video/mp4");
            return;
        }
        // The body is shared, not borrowed, because the provider lambda runs after serve has
        // returned.
        auto body = std::make_shared<std::string>(e.body.constData(), size_t(e.body.size()));
        const int delay = e.chunkDelayMs;
        res.set_content_provider(body->size(), "video/mp4",
                                 [body, delay](size_t offset, size_t length, httplib::DataSink& sink) {
                                     // Each call sleeps before writing and sends at most 64 KiB,
                                     // so a 4 MiB body with a 20 ms delay takes at least 64 × 20
                                     // ms = 1.28 s; a false result from write ends the stream.
                                     if (delay > 0)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                                     const size_t n = std::min<size_t>(length, 64 * 1024);
                                     return sink.write(body->data() + offset, n);
                                 });
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_lock;
    std::map<std::string, Entry> m_entries;
    std::atomic<int> m_heads{0};
    std::atomic<int> m_gets{0};
};
