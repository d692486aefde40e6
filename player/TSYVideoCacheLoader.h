#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QNetworkAccessManager;
class TSYVideoCacheFile;

// The network side of the video cache: checks a cached file against the server's digest and
// downloads a video into a cache file. Used by the player and by the cache tool alike.
class TSYVideoCacheLoader : public QObject
{
    Q_OBJECT
public:
    explicit TSYVideoCacheLoader(QNetworkAccessManager* nam, QObject* parent = nullptr);
    ~TSYVideoCacheLoader() override;

    void setCacheDir(const QString& dir) { m_cacheDir = dir; }
    QString cacheDir() const { return m_cacheDir; }

    // "mxpb://..." as the http address of the same path; other text unchanged.
    static QString httpAddress(const QString& url);
    // The cache file of a video address, or an empty string when the address cannot be cached
    // (not http, no file name, or a path that would leave the cache directory).
    static QString cacheFilePath(const QString& cacheDir, const QString& url);
    // "mxfs://" + local path, and back.
    static QString cacheAddress(const QString& localPath);
    static QString localPathOf(const QString& cacheAddress);

    // Cache check. Returns the address to play now, or an empty string when checkFinished follows.
    // A new check supersedes one still waiting for the server.
    QString checkCache(const QString& url);
    void cancelCheck();

    // Starts caching a video; the outcome comes as finished(). A running download is cancelled first.
    void download(const QString& url);
    // Aborts the running download, if any; true when there was one.
    bool cancel();
    bool isDownloading() const;

    qint64 downloadSize() const { return m_downloadSize; }
    qint64 downloadedSize() const { return m_downloadedSize; }

    // How long the cache check waits for the server before playing the cached file.
    static constexpr int CheckTimeoutMs = 8000;
    // True for failures where no server answered (refused, no host, timeout, no network).
    static bool isUnreachable(QNetworkReply::NetworkError e);

    static const char* const MsgCipher;
    static const char* const MsgWrite;
    static const char* const MsgHead;
    static const char* const MsgCancelled;

signals:
    // code 0: payload is the cache address; 1: digest differs (file deleted); else a network error.
    // When no server answered, payload is the cache address (fromCache); otherwise, on anything
    // but 0, the address as given.
    void checkFinished(int code, const QString& payload, bool fromCache);
    void progress(qint64 received, qint64 total);
    // code 0: payload is the local path; else the failure code and its text.
    void finished(int code, const QString& payload);

private:
    void onHeadFinished();
    void onDataArrived();
    void onGetFinished();

    QNetworkAccessManager* m_nam;
    QString m_cacheDir;

    QPointer<QNetworkReply> m_checkReply;
    QString m_checkUrl;
    QString m_checkPath;
    QString m_checkDigest;

    std::unique_ptr<TSYVideoCacheFile> m_file;
    QPointer<QNetworkReply> m_headReply;
    QPointer<QNetworkReply> m_pNR;
    QString m_httpUrl;
    QString m_localPath;
    int m_failure = 0;
    QString m_failureText;
    qint64 m_downloadSize = 0;
    qint64 m_downloadedSize = 0;
};
