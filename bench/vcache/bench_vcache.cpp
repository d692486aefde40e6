// Throughput and memory of caching a video against a plain download of the same file from the
// same loopback server, and of reading a cache file through the deciphering device against a
// plain file read.

#include "TestHttpFixture.h"

#include "player/TSYVideoCacheDevice.h"
#include "player/TSYVideoCacheLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {
// Reads the line "VmRSS:   12345 kB": mid(6) and trimmed leave "12345 kB", and the first word
// gives 12345. Without /proc, or without that line, the result is 0, so the measured growth is 0.
qint64 rssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Runs fn's event loop while sampling the resident set; returns the peak growth in KiB.
template <typename Fn> qint64 sampled(Fn fn)
{
    const qint64 base = rssKiB();
    qint64 peak = base;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&]() { peak = qMax(peak, rssKiB()); });
    t.start(5);
    fn();
    peak = qMax(peak, rssKiB());
    return peak - base;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The first argument sets the video size in MiB, 64 by default; a non-numeric argument gives
    // 0.
    const int mib = argc > 1 ? QByteArray(argv[1]).toInt() : 64;
    QTextStream out(stdout);
    QTemporaryDir tmp;
    QByteArray video(mib * 1024 * 1024, Qt::Uninitialized);
    // Seed 1 makes the video bytes the same on every run; the fill counts quint32 words, hence
    // size / 4.
    QRandomGenerator(1).fillRange(reinterpret_cast<quint32*>(video.data()), video.size() / 4);
    TestHttpFixture http;
    http.put(QStringLiteral("/v/bench.mp4"), video, "YmVuY2g=", -1);   // streamed, no copy per request
    const QString url = http.base() + QStringLiteral("/v/bench.mp4");
    QNetworkAccessManager nam;
    // MiB per second from milliseconds, e.g. 64 MiB in 500 ms gives 128.0. Zero ms yields 0
    // instead of dividing by zero.
    auto mbps = [mib](qint64 ms) { return ms > 0 ? mib * 1000.0 / ms : 0.0; };

    out << "video: " << mib << " MiB over loopback\n";
    for (int round = 0; round < 2; ++round) {
        // Plain download, written to disk as it arrives.
        QElapsedTimer et;
        qint64 plainMs = 0;
        const qint64 plainMem = sampled([&]() {
            QFile f(tmp.filePath(QStringLiteral("plain.mp4")));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            et.start();
            QNetworkReply* r = nam.get(QNetworkRequest(QUrl(url)));
            // Caps what the reply buffers in memory at 1 MiB, so the plain run writes to disk as
            // data arrives instead of holding the whole file.
            r->setReadBufferSize(1024 * 1024);
            QEventLoop loop;
            QObject::connect(r, &QNetworkReply::readyRead, [&]() { f.write(r->readAll()); });
            QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            // Data still buffered when finished fires is written after the loop.
            f.write(r->readAll());
            plainMs = et.elapsed();
            r->deleteLater();
        });
        // The cache download of the player and the tool.
        qint64 cacheMs = 0;
        QString cached;
        const qint64 cacheMem = sampled([&]() {
            TSYVideoCacheLoader loader(&nam);
            loader.setCacheDir(tmp.filePath(QStringLiteral("cache")));
            QEventLoop loop;
            QObject::connect(&loader, &TSYVideoCacheLoader::finished, [&](int code, const QString& p) {
                // Code 0 is treated as success and keeps the cached path; anything else leaves it
                // empty, which the report marks as FAILED.
                cached = code == 0 ? p : QString();
                loop.quit();
            });
            et.start();
            loader.download(url);
            loop.exec();
            cacheMs = et.elapsed();
        });
        out << QStringLiteral("round %1: plain download %2 ms (%3 MiB/s, +%4 MiB RSS); cache download %5 ms (%6 MiB/s, +%7 MiB RSS)%8\n")
                   .arg(round + 1).arg(plainMs).arg(mbps(plainMs), 0, 'f', 1).arg(plainMem / 1024.0, 0, 'f', 1)
                   .arg(cacheMs).arg(mbps(cacheMs), 0, 'f', 1).arg(cacheMem / 1024.0, 0, 'f', 1)
                   .arg(cached.isEmpty() ? QStringLiteral(" FAILED") : QString());
        out.flush();

        // Reading back: plain file against the deciphering device, 64 KiB reads.
        QByteArray buf(64 * 1024, '\0');
        QFile pf(tmp.filePath(QStringLiteral("plain.mp4")));
        pf.open(QIODevice::ReadOnly);
        et.start();
        while (pf.read(buf.data(), buf.size()) > 0) {}
        // Nanoseconds divided by a million give whole milliseconds; a read under 1 ms shows as 0
        // ms and 0 MiB/s.
        const qint64 plainRead = et.nsecsElapsed() / 1000000;
        TSYVideoCacheDevice dev(cached);
        dev.open(QIODevice::ReadOnly);
        et.start();
        // Reads in the same 64 KiB chunks as the plain file, so the two timings compare only the
        // deciphering cost.
        while (dev.read(buf.data(), buf.size()) > 0) {}
        const qint64 devRead = et.nsecsElapsed() / 1000000;
        out << QStringLiteral("round %1: plain read %2 ms (%3 MiB/s); deciphering read %4 ms (%5 MiB/s)\n")
                   .arg(round + 1).arg(plainRead).arg(mbps(plainRead), 0, 'f', 0).arg(devRead).arg(mbps(devRead), 0, 'f', 0);
        out.flush();
    }
    return 0;
}
