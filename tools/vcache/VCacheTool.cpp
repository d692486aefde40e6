/*
 * Implements the command-line video cache operations on top of the player's cache loader, cache
 * device and header decoder. fetch drives one TSYVideoCacheLoader per address through a local
 * event loop, and list decodes each file's header. verify reads each file through
 * TSYVideoCacheDevice to check that it deciphers to its recorded size, and when a host is given it
 * compares the stored digest with the Content-Md5 of a HEAD request. extract copies the deciphered
 * bytes to a plain file. fetch and the HEAD requests share one network manager; fetch, verify and
 * extract return 1 when anything failed, while list always returns 0.
 */
#include "VCacheTool.h"

#include "player/TSYVideoCacheDevice.h"
#include "player/TSYVideoCacheFile.h"
#include "player/TSYVideoCacheLoader.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

VCacheTool::VCacheTool(QObject* parent)
    : QObject(parent)
    , m_out(stdout)
    , m_err(stderr)
{
}

// Each address gets its own loader and loop, so downloads run one after another. The loop only
// runs while isDownloading() is true; otherwise code and payload keep what finished set during
// download(), or 0 and empty when it was not emitted.
int VCacheTool::fetch(const QString& cacheDir, const QStringList& urls)
{
    int failures = 0;
    for (const QString& url : urls) {
        TSYVideoCacheLoader loader(&m_nam);
        loader.setCacheDir(cacheDir);
        QEventLoop loop;
        int code = 0;
        QString payload;
        connect(&loader, &TSYVideoCacheLoader::progress, &loop, [this, &url](qint64 got, qint64 total) {
            const int width = 40;
            // The bar has 40 cells. For example, 3 MB of 8 MB fills 3*40/8 = 15 cells and prints
            // 37%. qMin caps the bar at 40 when got exceeds total, and with a total of 0 or less
            // the bar stays empty and the byte count is shown instead.
            const int filled = total > 0 ? int(qMin<qint64>(width, got * width / total)) : 0;
            m_err << "\r[" << QString(filled, QLatin1Char('#')) << QString(width - filled, QLatin1Char('.')) << "] "
                  << (total > 0 ? QString::number(got * 100 / total) + "%" : QString::number(got) + " B") << "  "
                  << url.section(QLatin1Char('/'), -1);
            m_err.flush();
        });
        connect(&loader, &TSYVideoCacheLoader::finished, &loop, [&](int c, const QString& p) {
            code = c;
            payload = p;
            loop.quit();
        });
        loader.download(url);
        if (loader.isDownloading())
            loop.exec();
        m_err << "\n";
        // A code of 0 means success, and payload is then printed after the arrow; any other code
        // is printed with its payload and counted as a failure.
        if (code == 0) {
            m_out << "cached " << url << " -> " << payload << "\n";
        } else {
            m_err << "failed " << url << ": " << code << " " << payload << "\n";
            ++failures;
        }
        m_out.flush();
        m_err.flush();
    }
    return failures ? 1 : 0;
}

QString VCacheTool::relativePath(const QString& cacheDir, const QString& file)
{
    // QDir::relativeFilePath hands a relative name back unchanged, so both sides go absolute first.
    const QString rel = QDir(QFileInfo(cacheDir).absoluteFilePath()).relativeFilePath(QFileInfo(file).absoluteFilePath());
    // A file outside cacheDir gives an empty result: cache /c and file /d/x give ../d/x. verify
    // then skips the server check for it.
    return rel.startsWith(QLatin1String("../")) || rel == QLatin1String("..") ? QString() : rel;
}

QString VCacheTool::serverAddress(const QString& host, const QString& rel)
{
    // The cache keeps the decoded path of the address: encode it again.
    QUrl u(host, QUrl::TolerantMode);
    QString base = u.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    u.setPath(base + QLatin1Char('/') + rel, QUrl::DecodedMode);
    return u.toString(QUrl::FullyEncoded);
}

QStringList VCacheTool::cacheFiles(const QString& cacheDir) const
{
    QStringList files;
    // Collects files below cacheDir at any depth; sorting gives list and verify a stable order.
    QDirIterator it(cacheDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QString VCacheTool::checkFile(const QString& path, QString* digest, qint64* size)
{
    // The device's open error text becomes the problem. The raw file is read again only for its
    // header, which supplies the stored digest and total size handed back to the caller.
    TSYVideoCacheDevice dev(path);
    if (!dev.open(QIODevice::ReadOnly))
        return dev.errorString();
    QFile raw(path);
    raw.open(QIODevice::ReadOnly);
    TSYVideoCacheFile::Header h;
    TSYVideoCacheFile::decodeHeader(raw.read(TSYVideoCacheFile::HeaderSize), raw.size(), &h);
    *digest = h.digest;
    *size = h.totalSize;
    // Every byte must be readable, the enciphered regions deciphered.
    qint64 total = 0;
    QByteArray buf;
    // Reads in 1 MiB chunks. An empty read before atEnd reports the byte offset that was reached.
    while (!dev.atEnd()) {
        buf = dev.read(1 << 20);
        if (buf.isEmpty())
            return QStringLiteral("read failed at %1").arg(total);
        total += buf.size();
    }
    // For example, 3 MiB read of a 5 MiB header size is reported as read 3145728 of 5242880 bytes.
    if (total != h.totalSize)
        return QStringLiteral("read %1 of %2 bytes").arg(total).arg(h.totalSize);
    // The size check comes first, so a missing digest is reported only for a file whose bytes all
    // read.
    if (h.digest.isEmpty())
        return QStringLiteral("no digest stored (the player would drop it)");
    return {};
}

int VCacheTool::list(const QString& cacheDir)
{
    int n = 0;
    for (const QString& f : cacheFiles(cacheDir)) {
        TSYVideoCacheFile::Header h;
        QFile raw(f);
        QString state = QStringLiteral("ok");
        // A file that fails to open or decode is still listed, with whatever header fields
        // decodeHeader left and the state BROKEN followed by the decoder's reason.
        if (!raw.open(QIODevice::ReadOnly)
            || !TSYVideoCacheFile::decodeHeader(raw.read(TSYVideoCacheFile::HeaderSize), raw.size(), &h, &state))
            state = QStringLiteral("BROKEN (") + state + QLatin1Char(')');
        // Counts recorded regions against regionCount, printed for example as regions 3/8.
        int recorded = 0;
        for (const auto& r : h.regions)
            recorded += r.isRecorded() ? 1 : 0;
        m_out << relativePath(cacheDir, f) << "\t" << h.totalSize << " B\tdigest " << (h.digest.isEmpty() ? "-" : h.digest)
              << "\tregions " << recorded << "/" << h.regionCount << "\t" << state << "\n";
        ++n;
    }
    m_out << n << " file(s)\n";
    return 0;
}

QString VCacheTool::serverDigest(const QString& url, QString* failure)
{
    // The HEAD request transfers no body. The 15 s timer aborts the reply, which then finishes
    // with an error and quits the loop; because the timer's context is the reply, it does nothing
    // once the reply is gone.
    QNetworkReply* reply = m_nam.head(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, reply, &QNetworkReply::abort);
    loop.exec();
    failure->clear();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        // An http answer means the server was reached and has no such file.
        *failure = status > 0 ? QStringLiteral("server answers HTTP %1 for %2").arg(status).arg(url)
                              : QStringLiteral("server not reachable (%1)").arg(reply->errorString());
    }
    // The header is read even after an error; callers look at failure first.
    const QString d = QString::fromLatin1(reply->rawHeader("Content-Md5").trimmed());
    reply->deleteLater();
    return d;
}

int VCacheTool::verify(const QString& cacheDir, const QString& host, const QStringList& given)
{
    // Without given files, every cache file is checked. With given files and no cacheDir, rel
    // stays empty and the server is never asked.
    const QStringList files = given.isEmpty() ? cacheFiles(cacheDir) : given;
    int bad = 0;
    for (const QString& f : files) {
        QString digest;
        qint64 size = 0;
        QString problem = checkFile(f, &digest, &size);
        QString server = QStringLiteral("server not asked");
        const QString rel = cacheDir.isEmpty() ? QString() : relativePath(cacheDir, f);
        // The server is asked only for files that passed the local check. An unreachable server or
        // a missing digest is only noted on the OK line; only a digest mismatch makes a file BAD.
        if (problem.isEmpty() && !host.isEmpty() && !rel.isEmpty()) {
            QString failure;
            const QString sd = serverDigest(serverAddress(host, rel), &failure);
            if (!failure.isEmpty())
                server = failure;
            else if (sd.isEmpty())
                server = QStringLiteral("server sends no digest");
            else if (TSYVideoCacheFile::storableDigest(sd) != digest)
                problem = QStringLiteral("digest differs from the server's (%1)").arg(sd);
            else
                server = QStringLiteral("digest matches the server's");
        }
        if (problem.isEmpty()) {
            m_out << "OK     " << f << " (" << size << " B, " << server << ")\n";
        } else {
            m_out << "BAD    " << f << ": " << problem << "\n";
            ++bad;
        }
    }
    m_out.flush();
    return bad ? 1 : 0;
}

int VCacheTool::extract(const QString& file, const QString& out)
{
    TSYVideoCacheDevice dev(file);
    if (!dev.open(QIODevice::ReadOnly)) {
        m_err << "cannot read " << file << ": " << dev.errorString() << "\n";
        return 1;
    }
    QFile o(out);
    if (!o.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_err << "cannot write " << out << "\n";
        return 1;
    }
    while (!dev.atEnd()) {
        const QByteArray buf = dev.read(1 << 20);
        // A short read or short write removes the partial output, so no truncated file is left
        // behind.
        if (buf.isEmpty() || o.write(buf) != buf.size()) {
            o.remove();
            m_err << "extract failed\n";
            return 1;
        }
    }
    m_out << "extracted " << dev.size() << " B to " << out << "\n";
    return 0;
}
