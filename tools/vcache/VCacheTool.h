#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>
#include <QTextStream>

// The commands of the cache tool: fetch, list, verify and extract.
class VCacheTool : public QObject
{
    Q_OBJECT
public:
    explicit VCacheTool(QObject* parent = nullptr);

    int fetch(const QString& cacheDir, const QStringList& urls);
    int list(const QString& cacheDir);
    int verify(const QString& cacheDir, const QString& host, const QStringList& files);
    int extract(const QString& file, const QString& out);

private:
    QStringList cacheFiles(const QString& cacheDir) const;
    // Empty when the file is sound; otherwise what is wrong.
    QString checkFile(const QString& path, QString* digest, qint64* size);
    // The server's "Content-Md5" of url; failure tells why there is none when the request failed.
    QString serverDigest(const QString& url, QString* failure);
    // file relative to the cache directory ("" when outside it), and its address on the server host.
    static QString relativePath(const QString& cacheDir, const QString& file);
    static QString serverAddress(const QString& host, const QString& rel);

    QNetworkAccessManager m_nam;
    QTextStream m_out;
    QTextStream m_err;
};
