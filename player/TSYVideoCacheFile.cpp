/*
 * Writes and reads the cache file format: a little-endian header in the first 224 bytes (digest,
 * video size, data start, region count, three 48-byte region entries), and the video from byte
 * 4096 on, with some 512 KiB regions enciphered in place. Writing runs initCipher(), create(),
 * append() for each arrival, then finish() or discard(). m_buffer holds bytes until a planned
 * region is complete, m_written counts video bytes already on disk, and m_writing marks a file
 * that discard() may delete. Reading runs open(), then read() at any position, with one deciphered
 * region cached.
 */
#include "player/TSYVideoCacheFile.h"

#include "player/TSYCacheCipher.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <cstring>

namespace {
constexpr qint64 OneMiB = 1048576;
constexpr qint64 TwoMiB = 2097152;

template <typename T> void putLE(QByteArray& buf, int at, T v)
{
    qToLittleEndian<T>(v, reinterpret_cast<uchar*>(buf.data() + at));
}
template <typename T> T getLE(const QByteArray& buf, int at)
{
    return qFromLittleEndian<T>(reinterpret_cast<const uchar*>(buf.constData() + at));
}
bool allZero(const QByteArray& buf, int from, int len)
{
    for (int i = from; i < from + len; ++i)
        if (buf.at(i) != 0)
            return false;
    return true;
}
} // namespace

TSYVideoCacheFile::TSYVideoCacheFile() = default;

TSYVideoCacheFile::~TSYVideoCacheFile()
{
    if (m_writing)
        discard();
}

// Example for total = 3 MiB: the middle start is 512 KiB plus a random value below 1.5 MiB, so it
// lies in [512 KiB, 2 MiB) and that region ends before the last one, which starts at 2.5 MiB; the
// first region ends at 512 KiB, so no two overlap. For a total of at most 1 MiB, or an unknown
// (negative) total, only 0 is planned.
QList<qint64> TSYVideoCacheFile::planRegions(qint64 total)
{
    QList<qint64> plan{0};
    if (total > TwoMiB)
        plan << RegionSize + qint64(QRandomGenerator::global()->generate64() % quint64(total - OneMiB - RegionSize));
    if (total > OneMiB)
        plan << total - RegionSize;
    return plan;
}

// Keeps at most 31 UTF-16 units, so at least one zero unit remains in the 64-byte digest field.
QString TSYVideoCacheFile::storableDigest(const QString& digest)
{
    return digest.left(DigestUnits);
}

QByteArray TSYVideoCacheFile::encodeHeader(const Header& h)
{
    // Zero-filled, so unused digest units, the reserved field at 78 and all entries of unrecorded
    // regions stay zero; decodeHeader() reads an all-zero entry as planned but stored plain.
    QByteArray raw(HeaderSize, '\0');
    const QString digest = storableDigest(h.digest);
    for (int i = 0; i < digest.size(); ++i)
        putLE<quint16>(raw, i * 2, digest.at(i).unicode());
    putLE<qint64>(raw, 64, h.totalSize);
    putLE<qint32>(raw, 72, h.dataStart);
    putLE<quint16>(raw, 76, h.regionCount);
    for (int i = 0; i < MaxRegions; ++i) {
        const Region& r = h.regions[i];
        if (!r.isRecorded())
            continue;
        // Entry layout: dataOffset at 0, sourceOffset at 8, cipherLength at 16, plainLength at 20,
        // zero bytes 24 to 31, vector at 32 to 47; the third entry ends at 80 + 3 × 48 = 224, the
        // header size.
        const int at = EntryOffset + i * EntrySize;
        putLE<qint64>(raw, at, r.dataOffset);
        putLE<qint64>(raw, at + 8, r.sourceOffset);
        putLE<qint32>(raw, at + 16, r.cipherLength);
        putLE<qint32>(raw, at + 20, r.plainLength);
        memcpy(raw.data() + at + 32, r.iv.constData(), size_t(qMin(r.iv.size(), TSYCacheCipher::IvSize)));
    }
    return raw;
}

bool TSYVideoCacheFile::decodeHeader(const QByteArray& raw, qint64 fileSize, Header* out, QString* why)
{
    auto fail = [why](const char* text) {
        if (why)
            *why = QString::fromLatin1(text);
        return false;
    };
    if (raw.size() < HeaderSize)
        return fail("header too short");
    Header h;
    int units = 0;
    // Counts units up to the first zero, scanning all 32; a field with 32 nonzero units has no
    // terminator and is refused.
    while (units < DigestBytes / 2 && getLE<quint16>(raw, units * 2) != 0)
        ++units;
    if (units > DigestUnits)
        return fail("digest not terminated");
    for (int i = 0; i < units; ++i)
        h.digest.append(QChar(getLE<quint16>(raw, i * 2)));
    h.totalSize = getLE<qint64>(raw, 64);
    h.dataStart = getLE<qint32>(raw, 72);
    h.regionCount = getLE<quint16>(raw, 76);
    if (h.dataStart != DataStart)
        return fail("data start is not 4096");
    if (h.regionCount < 1 || h.regionCount > MaxRegions)
        return fail("region count out of range");
    if (getLE<quint16>(raw, 78) != 0)
        return fail("reserved field not zero");
    // The file must hold exactly the header area plus the video: a 3 MiB video needs a file of
    // 4096 + 3145728 bytes, so a truncated or extended file fails here.
    if (h.totalSize < 0 || fileSize != qint64(DataStart) + h.totalSize)
        return fail("file size does not match the video size");
    qint64 previousEnd = 0;
    for (int i = 0; i < MaxRegions; ++i) {
        const int at = EntryOffset + i * EntrySize;
        // An all-zero entry is a region that was planned but never enciphered; its bytes are read
        // as plain.
        if (allZero(raw, at, EntrySize))
            continue;
        if (i >= h.regionCount)
            return fail("entry beyond the region count");
        Region r;
        r.dataOffset = getLE<qint64>(raw, at);
        r.sourceOffset = getLE<qint64>(raw, at + 8);
        r.cipherLength = getLE<qint32>(raw, at + 16);
        r.plainLength = getLE<qint32>(raw, at + 20);
        r.iv = raw.mid(at + 32, TSYCacheCipher::IvSize);
        // Each recorded region must be 512 KiB in both forms, sit at the same offset in file data
        // and video (the stream cipher adds no bytes), start at or after the previous region's end
        // and lie inside the video.
        if (r.plainLength != RegionSize || r.cipherLength != r.plainLength)
            return fail("region length invalid");
        if (r.sourceOffset < previousEnd || r.dataOffset != r.sourceOffset
            || r.sourceOffset + r.plainLength > h.totalSize)
            return fail("region outside the video");
        if (!allZero(raw, at + 24, 8))
            return fail("region reserved bytes not zero");
        previousEnd = r.sourceOffset + r.plainLength;
        h.regions[i] = r;
    }
    if (out)
        *out = h;
    return true;
}

// Reads only the first 64 bytes and makes no other check, so it also works on a file whose header
// is otherwise invalid; opened tells a missing or unreadable file apart from an empty digest.
QString TSYVideoCacheFile::readDigest(const QString& path, bool* opened)
{
    QFile f(path);
    const bool ok = f.open(QIODevice::ReadOnly);
    if (opened)
        *opened = ok;
    if (!ok)
        return {};
    const QByteArray raw = f.read(DigestBytes);
    QString digest;
    for (int i = 0; i + 1 < raw.size(); i += 2) {
        const quint16 u = getLE<quint16>(raw, i);
        if (u == 0)
            break;
        digest.append(QChar(u));
    }
    return digest;
}

bool TSYVideoCacheFile::initCipher()
{
    // Must come before create(), which otherwise refuses with CipherError.
    m_cipher.reset(new TSYCacheCipher(TSYCacheCipher::Encipher));
    return m_cipher->init();
}

TSYVideoCacheFile::Error TSYVideoCacheFile::create(const QString& path, const QString& digest, qint64 total)
{
    if (!m_cipher || !m_cipher->isReady())
        return CipherError;
    // A file this object is still writing is discarded (deleted) before the new one starts.
    close();
    m_header = Header();
    m_header.digest = storableDigest(digest);
    m_header.totalSize = total;
    m_plan = planRegions(total);
    m_header.regionCount = quint16(m_plan.size());
    m_regionIndex = 0;
    m_written = 0;
    m_sizeDiff = 0;
    m_buffer.clear();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return OpenError;
    m_writing = true;
    // The header area is skipped here and written last by finish(), once regions and final size
    // are known; from here on a failure leaves m_writing set, so discard() deletes the file.
    if (!m_file.seek(DataStart))
        return WriteError;
    return NoError;
}

TSYVideoCacheFile::Error TSYVideoCacheFile::writeRaw(const char* data, qint64 len)
{
    if (len <= 0)
        return NoError;
    return m_file.write(data, len) == len ? NoError : WriteError;
}

TSYVideoCacheFile::Error TSYVideoCacheFile::append(const QByteArray& data)
{
    // After an enciphering failure (index -1), each later call reports CipherError.
    if (!m_writing || m_regionIndex < 0)
        return m_regionIndex < 0 ? CipherError : WriteError;
    if (data.isEmpty())
        return NoError;
    m_buffer.append(data);

    // Every region whose bytes are all here is enciphered now, even when one arrival of data
    // covers several: a region left for a later arrival would stay plain if the reply ends first.
    for (;;) {
        // All planned regions are done: the rest of the video is stored plain.
        if (m_regionIndex >= m_plan.size()) {
            const Error e = writeRaw(m_buffer.constData(), m_buffer.size());
            m_written += m_buffer.size();
            m_buffer.clear();
            return e;
        }
        const qint64 p = m_plan.at(m_regionIndex);
        // The buffer ends at or before the next region's start, so none of it belongs to a region
        // yet.
        if (m_written + m_buffer.size() <= p) {
            const Error e = writeRaw(m_buffer.constData(), m_buffer.size());
            m_written += m_buffer.size();
            m_buffer.clear();
            return e;
        }
        // Bytes up to the region start go out plain; the buffer then begins exactly at the region.
        const qint64 before = p - m_written;
        if (before > 0) {
            if (writeRaw(m_buffer.constData(), before) != NoError)
                return WriteError;
            m_buffer.remove(0, int(before));
            m_written += before;
        }
        // Fewer than 512 KiB of the region are here, so they wait in the buffer. Example with a
        // region planned at 0: eight arrivals of 64 KiB are held, and the eighth fills the region
        // and it is enciphered.
        if (m_buffer.size() < RegionSize)
            return NoError;
        // Each region gets a fresh vector, stored in its entry so that reading can decipher it.
        const QByteArray iv = TSYCacheCipher::randomVector();
        QByteArray enciphered(RegionSize, '\0');
        if (!m_cipher->start(iv) || !m_cipher->update(m_buffer.constData(), RegionSize, enciphered.data())) {
            m_regionIndex = -1;
            return CipherError;
        }
        if (writeRaw(enciphered.constData(), enciphered.size()) != NoError)
            return WriteError;
        m_buffer.remove(0, RegionSize);
        Region& r = m_header.regions[m_regionIndex];
        // With m_sizeDiff at 0 the data offset equals the source offset p, as decodeHeader()
        // demands.
        r.dataOffset = m_written + m_sizeDiff;
        r.sourceOffset = p;
        r.cipherLength = enciphered.size();
        r.plainLength = RegionSize;
        r.iv = iv;
        m_sizeDiff += enciphered.size() - RegionSize;
        m_written += RegionSize;
        ++m_regionIndex;
    }
}

TSYVideoCacheFile::Error TSYVideoCacheFile::finish()
{
    if (!m_writing)
        return WriteError;
    // What is buffered is the tail of the video or a region that never filled, such as all of a
    // 300 KiB video planned at 0; it is stored plain and that region stays unrecorded.
    if (writeRaw(m_buffer.constData(), m_buffer.size()) != NoError)
        return WriteError;
    m_written += m_buffer.size();
    m_buffer.clear();
    // A reply that ends early without an error must not leave a short file behind as a good one.
    if (m_header.totalSize >= 0 && m_written != m_header.totalSize)
        return SizeError;
    // An unknown size (total < 0 at create) becomes the count that arrived. On the SizeError
    // above, the file is still open with m_writing set, so discard() or the destructor deletes it.
    if (m_header.totalSize < 0)
        m_header.totalSize = m_written;
    if (!m_file.seek(0))
        return WriteError;
    const QByteArray raw = encodeHeader(m_header);
    if (writeRaw(raw.constData(), raw.size()) != NoError)
        return WriteError;
    if (!m_file.flush())
        return WriteError;
    m_file.close();
    // Cleared only after success, so from now on discard() and the destructor keep the file.
    m_writing = false;
    return m_file.error() == QFileDevice::NoError ? NoError : WriteError;
}

void TSYVideoCacheFile::discard()
{
    m_file.close();
    // Only an unfinished file is deleted; after finish() this just closes.
    if (m_writing)
        m_file.remove();
    m_writing = false;
    m_buffer.clear();
}

TSYVideoCacheFile::Error TSYVideoCacheFile::open(const QString& path, QString* why)
{
    close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = m_file.errorString();
        return OpenError;
    }
    const QByteArray raw = m_file.read(HeaderSize);
    Header h;
    // Checked against the real file size, so a file whose length is not 4096 plus the recorded
    // video size is refused as FormatError.
    if (!decodeHeader(raw, m_file.size(), &h, why)) {
        m_file.close();
        return FormatError;
    }
    m_header = h;
    m_cipher.reset(new TSYCacheCipher(TSYCacheCipher::Decipher));
    if (!m_cipher->init()) {
        m_file.close();
        return CipherError;
    }
    return NoError;
}

bool TSYVideoCacheFile::isOpen() const
{
    // A file open for writing does not count, so read() refuses while a download is being written.
    return m_file.isOpen() && !m_writing;
}

void TSYVideoCacheFile::close()
{
    if (m_writing)
        discard();
    m_file.close();
    // Forgets the cached region, which belongs to the previous file.
    m_loadedRegion = -1;
    m_plainRegion.clear();
}

bool TSYVideoCacheFile::loadRegion(int i)
{
    // One deciphered region is cached, so sequential reads inside it decipher it only once.
    if (m_loadedRegion == i)
        return true;
    const Region& r = m_header.regions[i];
    // Reads cipherLength bytes at 4096 + dataOffset, then restarts the cipher with the region's
    // own vector.
    if (!m_file.seek(DataStart + r.dataOffset))
        return false;
    const QByteArray enciphered = m_file.read(r.cipherLength);
    if (enciphered.size() != r.cipherLength)
        return false;
    m_plainRegion.resize(r.plainLength);
    if (!m_cipher->start(r.iv) || !m_cipher->update(enciphered.constData(), r.cipherLength, m_plainRegion.data()))
        return false;
    m_loadedRegion = i;
    return true;
}

qint64 TSYVideoCacheFile::read(qint64 pos, char* data, qint64 maxlen)
{
    if (!isOpen() || pos < 0 || maxlen < 0)
        return -1;
    if (pos >= m_header.totalSize || maxlen == 0)
        return 0;
    // Clamped to the bytes left in the video. Each step copies either from the deciphered region
    // that covers at, or plain bytes from the file up to the next region's start.
    qint64 want = qMin(maxlen, m_header.totalSize - pos);
    qint64 done = 0;
    while (done < want) {
        const qint64 at = pos + done;
        // The next recorded region that this read reaches.
        int inside = -1;
        // Example with regions at 0 and 1.5 MiB: pos 524000 and maxlen 2000 take 288 bytes from
        // region 0 at offset 524000. At 524288 no region covers the position, and plainUntil is
        // min(526000, 1572864) = 526000, so 1712 plain bytes are read from 4096 + 524288.
        qint64 plainUntil = pos + want;
        for (int i = 0; i < MaxRegions; ++i) {
            const Region& r = m_header.regions[i];
            if (!r.isRecorded())
                continue;
            if (at >= r.sourceOffset && at < r.sourceOffset + r.plainLength) {
                inside = i;
                break;
            }
            if (r.sourceOffset > at)
                plainUntil = qMin(plainUntil, r.sourceOffset);
        }
        if (inside >= 0) {
            if (!loadRegion(inside))
                return -1;
            const Region& r = m_header.regions[inside];
            const qint64 off = at - r.sourceOffset;
            const qint64 n = qMin(want - done, qint64(r.plainLength) - off);
            memcpy(data + done, m_plainRegion.constData() + off, size_t(n));
            done += n;
        } else {
            const qint64 n = plainUntil - at;
            if (!m_file.seek(DataStart + at))
                return -1;
            const qint64 got = m_file.read(data + done, n);
            // A short plain read fails the whole call, even if bytes were already copied into
            // data.
            if (got != n)
                return -1;
            done += n;
        }
    }
    return done;
}
