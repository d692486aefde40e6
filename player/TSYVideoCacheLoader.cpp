/*
 * Keeps downloaded videos in a cache directory and decides which address a player should use.
 * cacheFilePath() maps an http(s) or mxpb address to a file below m_cacheDir. checkCache()
 * validates an existing file's header and sends a HEAD request to compare its digest with the
 * server's Content-Md5, answering through checkFinished. download() sends a HEAD request for size
 * and digest, then a GET whose data flows through onDataArrived() into a TSYVideoCacheFile;
 * onGetFinished() finishes or discards that file and emits finished with a code and text. m_file
 * lives from download() until finished, and m_failure carries a write or cipher failure from
 * onDataArrived() to onGetFinished().
 */
#include "player/TSYVideoCacheLoader.h"

#include "player/TSYVideoCacheFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

const char* const TSYVideoCacheLoader::MsgCipher = "初始化下载引擎失败！";
const char* const TSYVideoCacheLoader::MsgWrite = "无法打开文件进行写入，请确定您有写文件系统仅限！";
const char* const TSYVideoCacheLoader::MsgHead = "无法从服务器获得文件信息，请确定您的网络畅通！";
const char* const TSYVideoCacheLoader::MsgCancelled = "操作取消";

namespace {
const QString PbScheme = QStringLiteral("mxpb://");
const QString FsScheme = QStringLiteral("mxfs://");
// Size of the reply's own buffer: the network waits while the disk catches up.
constexpr qint64 ReadBufferSize = 1024 * 1024;

// Disconnects every receiver so later signals of the reply reach no slot, and leaves deletion to
// the event loop, so the caller may still read the reply's error afterwards.
void releaseReply(QNetworkReply* reply)
{
    if (!reply)
        return;
    reply->disconnect();
    reply->deleteLater();
}
} // namespace

TSYVideoCacheLoader::TSYVideoCacheLoader(QNetworkAccessManager* nam, QObject* parent)
    : QObject(parent)
    , m_nam(nam)
{
}

TSYVideoCacheLoader::~TSYVideoCacheLoader()
{
    cancelCheck();
    // Disconnected before abort() so that no slot of this loader runs for the aborted replies;
    // discard() then deletes a partial file.
    for (QNetworkReply* r : {m_headReply.data(), m_pNR.data()}) {
        if (r) {
            r->disconnect(this);
            r->abort();
            r->deleteLater();
        }
    }
    if (m_file)
        m_file->discard();
}

QString TSYVideoCacheLoader::httpAddress(const QString& url)
{
    if (url.startsWith(PbScheme, Qt::CaseInsensitive))
        return QStringLiteral("http://") + url.mid(PbScheme.size());
    return url;
}

QString TSYVideoCacheLoader::cacheFilePath(const QString& cacheDir, const QString& url)
{
    if (cacheDir.isEmpty())
        return {};
    const QUrl u(httpAddress(url), QUrl::StrictMode);
    if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
        return {};
    const QString path = u.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return {};
    // Dots are judged after decoding, so "%2e%2e" counts as "..".
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return {};
    for (const QString& s : segments) {
        if (s == QLatin1String(".") || s == QLatin1String("..") || s.contains(QLatin1Char('\\')))
            return {};
    }
    const QString root = QDir::cleanPath(cacheDir);
    const QString local = QDir::cleanPath(root + QLatin1Char('/') + segments.join(QLatin1Char('/')));
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    // The cleaned result must lie strictly below the root, so the root itself or anything outside
    // it is refused.
    if (!local.startsWith(prefix) || local.size() <= prefix.size())
        return {};
    return local;
}

QString TSYVideoCacheLoader::cacheAddress(const QString& localPath)
{
    // Only what would end the path of an address is escaped, so the text reads as the path.
    QString p = QString(localPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    p.replace(QLatin1Char('%'), QLatin1String("%25"));
    p.replace(QLatin1Char('#'), QLatin1String("%23"));
    p.replace(QLatin1Char('?'), QLatin1String("%3F"));
    return FsScheme + p;
}

QString TSYVideoCacheLoader::localPathOf(const QString& cacheAddress)
{
    if (!cacheAddress.startsWith(FsScheme, Qt::CaseInsensitive))
        return {};
    // Decodes every percent escape, so an address from cacheAddress() maps back to its
    // forward-slash path.
    return QUrl::fromPercentEncoding(cacheAddress.mid(FsScheme.size()).toUtf8());
}

// A non-empty return is the answer at once (the online url when no usable cached file exists); an
// empty return means a HEAD check is running and checkFinished will carry the answer.
QString TSYVideoCacheLoader::checkCache(const QString& url)
{
    cancelCheck();
    const QString local = cacheFilePath(m_cacheDir, url);
    if (local.isEmpty())
        return url;
    QFile f(local);
    if (!f.open(QIODevice::ReadOnly))
        return url;
    const QByteArray raw = f.read(TSYVideoCacheFile::HeaderSize);
    const qint64 fileSize = f.size();
    f.close();
    TSYVideoCacheFile::Header h;
    // A file whose header does not describe it cannot be played: it goes, the video plays online.
    if (!TSYVideoCacheFile::decodeHeader(raw, fileSize, &h) || h.digest.isEmpty()) {
        QFile::remove(local);
        return url;
    }
    // Kept in members because the lambda answers later; a new checkCache() call cancels the
    // running check first.
    m_checkUrl = url;
    m_checkPath = local;
    m_checkDigest = h.digest;
    QNetworkRequest req{QUrl(httpAddress(url))};
    // A classroom without network must not wait long for the check before playing the cached file.
    req.setTransferTimeout(CheckTimeoutMs);
    m_checkReply = m_nam->head(req);
    connect(m_checkReply, &QNetworkReply::finished, this, [this]() {
        QNetworkReply* reply = m_checkReply;
        m_checkReply.clear();
        if (!reply)
            return;
        releaseReply(reply);
        if (reply->error() != QNetworkReply::NoError) {
            // The server could not be reached at all (refused, no host, timeout, no network): the
            // cached file is the only thing that can play, so play it. An answer from the server
            // (the file is gone, an error status) still means the online address.
            if (isUnreachable(reply->error()))
                emit checkFinished(int(reply->error()), cacheAddress(m_checkPath), true);
            else
                emit checkFinished(int(reply->error()), m_checkUrl, false);
            return;
        }
        const QByteArray md5 = reply->rawHeader("Content-Md5");
        // A missing Content-Md5 is not a mismatch, so the cached file plays. A different digest,
        // compared in its stored 31-unit form, removes the file and answers code 1 with the online
        // url.
        if (!md5.isEmpty()
            && TSYVideoCacheFile::storableDigest(QString::fromLatin1(md5.trimmed())) != m_checkDigest) {
            QFile::remove(m_checkPath);
            emit checkFinished(1, m_checkUrl, false);
            return;
        }
        emit checkFinished(0, cacheAddress(m_checkPath), true);
    });
    return {};
}

bool TSYVideoCacheLoader::isUnreachable(QNetworkReply::NetworkError e)
{
    // Qt numbers connection-level failures below 100 (proxy, content and protocol errors above).
    return e != QNetworkReply::NoError && e != QNetworkReply::OperationCanceledError && int(e) < 100;
}

void TSYVideoCacheLoader::cancelCheck()
{
    // The pointer is cleared and receivers disconnected before abort(), so an aborted check never
    // emits checkFinished.
    if (QNetworkReply* r = m_checkReply.data()) {
        m_checkReply.clear();
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

bool TSYVideoCacheLoader::isDownloading() const
{
    return m_headReply || m_pNR;
}

void TSYVideoCacheLoader::download(const QString& url)
{
    // Any running download is aborted first; its finished handler reports it as cancelled before
    // the state below is reset.
    cancel();
    m_failure = 0;
    m_failureText.clear();
    m_file.reset(new TSYVideoCacheFile);
    // Code 3: the cipher could not be set up.
    if (!m_file->initCipher()) {
        m_file.reset();
        emit finished(3, QString::fromUtf8(MsgCipher));
        return;
    }
    m_httpUrl = httpAddress(url);
    m_localPath = cacheFilePath(m_cacheDir, url);
    // Code 2 when the address has no cache path or its directory cannot be made.
    if (m_localPath.isEmpty() || !QDir().mkpath(QFileInfo(m_localPath).absolutePath())) {
        m_file.reset();
        emit finished(2, QString::fromUtf8(MsgWrite));
        return;
    }
    m_headReply = m_nam->head(QNetworkRequest(QUrl(m_httpUrl)));
    connect(m_headReply, &QNetworkReply::finished, this, &TSYVideoCacheLoader::onHeadFinished);
}

void TSYVideoCacheLoader::onHeadFinished()
{
    QNetworkReply* reply = m_headReply;
    m_headReply.clear();
    if (!reply)
        return;
    releaseReply(reply);
    if (reply->error() != QNetworkReply::NoError) {
        m_file.reset();
        // An abort by cancel() gives code -1002; any other network error gives its Qt error number
        // with MsgHead.
        if (reply->error() == QNetworkReply::OperationCanceledError)
            emit finished(-1002, QString::fromUtf8(MsgCancelled));
        else
            emit finished(int(reply->error()), QString::fromUtf8(MsgHead));
        return;
    }
    const QString digest = QString::fromLatin1(reply->rawHeader("Content-Md5").trimmed());
    const QVariant len = reply->header(QNetworkRequest::ContentLengthHeader);
    // Without Content-Length the size is -1: the file records whatever arrives, and progress
    // reports a total of 0.
    const qint64 total = len.isValid() ? len.toLongLong() : -1;
    m_downloadSize = qMax<qint64>(total, 0);
    m_downloadedSize = 0;
    emit progress(m_downloadedSize, m_downloadSize);

    // create() truncates the cache path, so an older cached copy is gone from here on.
    if (m_file->create(m_localPath, digest, total) != TSYVideoCacheFile::NoError) {
        m_file->discard();
        m_file.reset();
        emit finished(2, QString::fromUtf8(MsgWrite));
        return;
    }
    m_pNR = m_nam->get(QNetworkRequest(QUrl(m_httpUrl)));
    m_pNR->setReadBufferSize(ReadBufferSize);
    connect(m_pNR, &QNetworkReply::readyRead, this, &TSYVideoCacheLoader::onDataArrived);
    connect(m_pNR, &QNetworkReply::finished, this, &TSYVideoCacheLoader::onGetFinished);
}

void TSYVideoCacheLoader::onDataArrived()
{
    QNetworkReply* reply = m_pNR;
    if (!reply || !m_file)
        return;
    const qint64 n = reply->bytesAvailable();
    if (n <= 0)
        return;
    const QByteArray data = reply->read(n);
    m_downloadedSize += data.size();
    const TSYVideoCacheFile::Error e = m_file->append(data);
    if (e != TSYVideoCacheFile::NoError) {
        // -1 for a cipher failure, 2 for a write failure; onGetFinished() reports these instead of
        // the cancellation that abort() leaves on the reply.
        m_failure = e == TSYVideoCacheFile::CipherError ? -1 : 2;
        reply->abort();   // ends the download at once (finished runs inside)
        return;
    }
    // Last: a receiver may cancel the download from here.
    emit progress(m_downloadedSize, m_downloadSize);
}

void TSYVideoCacheLoader::onGetFinished()
{
    QNetworkReply* reply = m_pNR;
    m_pNR.clear();
    if (!reply)
        return;
    // A reply that ended with an error, or after a recorded failure, skips the tail and goes on to
    // discard.
    if (reply->error() == QNetworkReply::NoError && m_failure == 0) {
        // Whatever the reply still holds once it has ended.
        const QByteArray rest = reply->readAll();
        if (!rest.isEmpty()) {
            m_downloadedSize += rest.size();
            if (m_file->append(rest) != TSYVideoCacheFile::NoError)
                m_failure = m_file->regionIndex() < 0 ? -1 : 2;
        }
    }
    releaseReply(reply);
    emit progress(m_downloadedSize, m_downloadSize);

    if (reply->error() == QNetworkReply::NoError && m_failure == 0) {
        // finish() compares the bytes written with Content-Length when that was known.
        const TSYVideoCacheFile::Error e = m_file->finish();
        if (e == TSYVideoCacheFile::NoError) {
            m_file.reset();
            emit finished(0, QString(m_localPath).replace(QLatin1Char('\\'), QLatin1Char('/')));
            return;
        }
        // A short or long download becomes UnknownContentError with the counts, e.g.
        // 3000000/3145728 when 3000000 of 3145728 announced bytes arrived; a header write failure
        // becomes code 2.
        m_failure = e == TSYVideoCacheFile::SizeError ? int(QNetworkReply::UnknownContentError) : 2;
        m_failureText = e == TSYVideoCacheFile::SizeError
            ? QStringLiteral("下载不完整：%1/%2").arg(m_downloadedSize).arg(m_downloadSize)
            : QString::fromUtf8(MsgWrite);
    }
    m_file->discard();
    m_file.reset();
    // Recorded failures are reported before the reply's own error, since an abort from
    // onDataArrived() leaves OperationCanceledError on the reply.
    if (m_failure == -1)
        emit finished(-1, QStringLiteral("下载失败：%1").arg(-1));
    else if (m_failure == 2)
        emit finished(2, m_failureText.isEmpty() ? QString::fromUtf8(MsgWrite) : m_failureText);
    else if (m_failure != 0)
        emit finished(m_failure, m_failureText);
    else if (reply->error() == QNetworkReply::OperationCanceledError)
        emit finished(-1002, QString::fromUtf8(MsgCancelled));
    else
        emit finished(int(reply->error()), reply->errorString());
}

// Aborts the HEAD and GET replies but not a running check; their finished handlers clean up and
// report. Returns whether anything was running.
bool TSYVideoCacheLoader::cancel()
{
    bool any = false;
    if (m_headReply) {
        m_headReply->abort();
        any = true;
    }
    if (m_pNR) {
        m_pNR->abort();
        any = true;
    }
    return any;
}
