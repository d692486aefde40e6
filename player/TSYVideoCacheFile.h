#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <memory>

class TSYCacheCipher;

// One video of the cache: a 4096-byte header area followed by the video's bytes, of which up to
// three 512 KiB regions are enciphered, each with its own vector. Writes a file as the download
// arrives and reads one back with the recorded regions deciphered.
class TSYVideoCacheFile
{
public:
    static constexpr int HeaderSize = 224;
    static constexpr int DataStart = 4096;
    static constexpr int RegionSize = 524288;
    static constexpr int MaxRegions = 3;
    static constexpr int DigestBytes = 64;
    static constexpr int DigestUnits = 31;   // UTF-16 units that fit before the NUL
    static constexpr int EntryOffset = 80;
    static constexpr int EntrySize = 48;

    struct Region {
        qint64 dataOffset = 0;     // in the data area
        qint64 sourceOffset = 0;   // in the video
        qint32 cipherLength = 0;
        qint32 plainLength = 0;    // 0: planned but never enciphered (stored plain)
        QByteArray iv;             // 16 bytes
        bool isRecorded() const { return plainLength > 0; }
    };

    struct Header {
        QString digest;
        qint64 totalSize = 0;
        qint32 dataStart = DataStart;
        quint16 regionCount = 0;
        Region regions[MaxRegions];
    };

    enum Error {
        NoError = 0,
        CipherError,    // the cipher could not be set up or failed on a region
        OpenError,      // the file cannot be opened
        WriteError,     // a write to the file failed
        FormatError,    // the header does not describe this file
        SizeError       // fewer or more bytes arrived than announced
    };

    TSYVideoCacheFile();
    ~TSYVideoCacheFile();
    TSYVideoCacheFile(const TSYVideoCacheFile&) = delete;
    TSYVideoCacheFile& operator=(const TSYVideoCacheFile&) = delete;

    // Region starts for a video of the given size: 0; a random start when above 2 MiB;
    // total - 512 KiB when above 1 MiB.
    static QList<qint64> planRegions(qint64 total);
    static QByteArray encodeHeader(const Header& h);
    // Parses and checks a header against the size of the file it came from.
    static bool decodeHeader(const QByteArray& raw, qint64 fileSize, Header* out, QString* why = nullptr);
    // The digest stored at the start of a cache file; empty when the file has none or cannot be read.
    static QString readDigest(const QString& path, bool* opened = nullptr);
    // The stored form of a digest (at most 31 UTF-16 units).
    static QString storableDigest(const QString& digest);

    // ---- writing
    bool initCipher();
    // Opens (truncating) the file and plans the regions; total < 0 means unknown size.
    Error create(const QString& path, const QString& digest, qint64 total);
    // Takes the next bytes of the video. Completes at most one region per call.
    Error append(const QByteArray& data);
    // Writes what is buffered and the header, then closes.
    Error finish();
    // Closes and deletes a partial file.
    void discard();
    qint64 sourceWritten() const { return m_written; }
    const QList<qint64>& plannedRegions() const { return m_plan; }
    // -1 after an enciphering failure.
    int regionIndex() const { return m_regionIndex; }

    // ---- reading
    Error open(const QString& path, QString* why = nullptr);
    bool isOpen() const;
    qint64 size() const { return m_header.totalSize; }
    // Reads plain video bytes at pos; -1 on failure.
    qint64 read(qint64 pos, char* data, qint64 maxlen);
    void close();

    const Header& header() const { return m_header; }
    QString path() const { return m_file.fileName(); }

private:
    Error writeRaw(const char* data, qint64 len);
    bool loadRegion(int i);

    QFile m_file;
    Header m_header;
    std::unique_ptr<TSYCacheCipher> m_cipher;
    QList<qint64> m_plan;
    int m_regionIndex = 0;
    qint64 m_written = 0;
    qint64 m_sizeDiff = 0;   // enciphered minus plain lengths; 0 for a stream cipher
    QByteArray m_buffer;
    bool m_writing = false;

    int m_loadedRegion = -1;
    QByteArray m_plainRegion;
};
