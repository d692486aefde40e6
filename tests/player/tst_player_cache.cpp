// The video cache: container format, deciphering device, path mapping, cache check and download.

#include "TestHttpFixture.h"

#include "app/MxQmlGlobalVar.h"
#include "app/UserInfo.h"
#include "db/MainDBContext.h"
#include "player/TSYCacheCipher.h"
#include "player/TSYVideoCacheDevice.h"
#include "player/TSYVideoCacheFile.h"
#include "player/TSYVideoCacheLoader.h"
#include "player/TSYVideoPlayer.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <mbedtls/aes.h>

namespace {
constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * 1024;

// Gives deterministic payloads: the seed drives whole 32-bit words, and the 1 to 3 trailing bytes
// get the low byte of their index. For example, 1 MiB + 1 fills 262144 words and sets byte 1048576
// to char(1048576), which is 0. Sizes must fit in an int.
QByteArray videoBytes(qint64 size, quint32 seed)
{
    QByteArray b(int(size), Qt::Uninitialized);
    QRandomGenerator rng(seed);
    rng.fillRange(reinterpret_cast<quint32*>(b.data()), int(size / 4));
    for (qint64 i = size / 4 * 4; i < size; ++i)
        b[int(i)] = char(i);
    return b;
}

// Writes a cache file the way a download does, in chunks of the given size.
bool writeCache(const QString& path, const QByteArray& video, const QString& digest, int chunk,
                TSYVideoCacheFile::Error* finishResult = nullptr)
{
    // initCipher comes before create; create records the digest and the announced total size, and
    // finish later compares that size with what was appended.
    TSYVideoCacheFile f;
    if (!f.initCipher() || f.create(path, digest, video.size()) != TSYVideoCacheFile::NoError)
        return false;
    // mid clamps the last piece, so a size that is not a multiple of chunk ends with a short
    // append.
    for (int at = 0; at < video.size(); at += chunk) {
        if (f.append(video.mid(at, chunk)) != TSYVideoCacheFile::NoError)
            return false;
    }
    // finish's result is handed back even on failure, so a caller can check for one specific
    // error.
    const TSYVideoCacheFile::Error e = f.finish();
    if (finishResult)
        *finishResult = e;
    return e == TSYVideoCacheFile::NoError;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An open failure yields an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // True only when the open succeeded and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Reads a little-endian T at a byte offset of a raw cache file, for checking header fields by
// position.
template <typename T> T le(const QByteArray& b, int at)
{
    return qFromLittleEndian<T>(reinterpret_cast<const uchar*>(b.constData() + at));
}
} // namespace

class TstPlayerCache : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void roundTrip_data();
    void roundTrip();
    void decipherRegionDirectly();
    void devicePartialReads();
    void shortOrLongDownloadIsNotFinished_data();
    void shortOrLongDownloadIsNotFinished();
    void badHeaderRejected_data();
    void badHeaderRejected();

    void cachePath_data();
    void cachePath();
    void cacheAddressRoundTrip_data();
    void cacheAddressRoundTrip();

    void check_data();
    void check();
    void checkOfBrokenFileFallsBackOnline();
    void newCheckSupersedesPending();
    void downloadWithProgress();
    void downloadWithoutDigestIsDroppedAtNextCheck();
    void downloadCancel();
    void downloadCancelDuringSizeRequest();
    void downloadFailures_data();
    void downloadFailures();

    void playerCacheSwitchOff();
    void playerCachesChecksAndRemoves();

private:
    // This is the temporary root for the whole run; cacheDir() is its cache subfolder, made in
    // initTestCase and shared by every loader test.
    QTemporaryDir m_tmp;
    // The server is started with the test object, so its port is the same in every test, and
    // entries put by one test stay for later ones.
    TestHttpFixture m_http;
    QNetworkAccessManager m_nam;
    QString cacheDir() const { return m_tmp.filePath(QStringLiteral("cache")); }
};

void TstPlayerCache::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    QVERIFY(QDir().mkpath(cacheDir()));
}

void TstPlayerCache::cleanupTestCase()
{
    // The last two tests open the database, so it is closed once here, after all tests.
    MainDBContext::close();
}

void TstPlayerCache::roundTrip_data()
{
    // size is the video length, chunk is the append size, and regions is the expected count field
    // at header offset 76.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("regions");

    // Under 512 KiB no slot of the region table is filled, yet the count field is still expected
    // to read 1.
    QTest::newRow("300 KiB, stored plain") << 300 * KiB << 65536 << 1;
    QTest::newRow("900 KiB") << 900 * KiB << 65536 << 1;
    QTest::newRow("exactly 1 MiB") << MiB << 16384 << 1;
    // Filled slots step up past 1 MiB and past 2 MiB: one slot at the start up to 1 MiB, a second
    // at the end up to 2 MiB, then a third in between.
    QTest::newRow("1 MiB + 1") << MiB + 1 << 65536 << 2;
    QTest::newRow("1.5 MiB") << 3 * MiB / 2 << 65536 << 2;
    QTest::newRow("exactly 2 MiB") << 2 * MiB << 100000 << 2;
    QTest::newRow("2 MiB + 1") << 2 * MiB + 1 << 65536 << 3;
    QTest::newRow("10 MiB, odd chunks") << 10 * MiB << 77777 << 3;
    // A fast server can deliver several regions' bytes in one arrival: none may stay plain.
    QTest::newRow("10 MiB in one piece") << 10 * MiB << int(10 * MiB) << 3;
    QTest::newRow("3 MiB in 2 MiB pieces") << 3 * MiB << int(2 * MiB) << 3;
}

void TstPlayerCache::roundTrip()
{
    QFETCH(qint64, size);
    QFETCH(int, chunk);
    QFETCH(int, regions);
    const QByteArray video = videoBytes(size, quint32(size));
    const QString path = m_tmp.filePath(QStringLiteral("rt.mp4"));
    QVERIFY(writeCache(path, video, QStringLiteral("rL0Y20zC+Fzt72VPzMSk2A=="), chunk));

    const QByteArray raw = readFile(path);
    // The file is the 4096-byte header followed by exactly size bytes, so enciphering adds no
    // length.
    QCOMPARE(qint64(raw.size()), 4096 + size);
    // The digest sits at offset 0 as UTF-16 ended by a zero unit, where fromUtf16 stops.
    QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData())), QStringLiteral("rL0Y20zC+Fzt72VPzMSk2A=="));
    // Header fields are the total size (qint64) at 64, the data start (qint32) at 72, the region
    // count at 76 and a reserved zero at 78.
    QCOMPARE(le<qint64>(raw, 64), size);
    QCOMPARE(le<qint32>(raw, 72), 4096);
    QCOMPARE(int(le<quint16>(raw, 76)), regions);
    QCOMPARE(int(le<quint16>(raw, 78)), 0);
    // 224 = 80 + 3 × 48 is the end of the three-slot region table, and every header byte after it
    // must be zero.
    QVERIFY(raw.mid(224, 4096 - 224).count('\0') == 4096 - 224);

    QList<qint64> starts;
    for (int i = 0; i < 3; ++i) {
        // Each 48-byte slot holds the data offset at +0, the source offset at +8, the enciphered
        // length at +16, the plain length at +20, eight zero bytes at +24 and the IV at +32.
        const int at = 80 + i * 48;
        // A plain length of zero marks an unused slot, which must be zero throughout.
        if (le<qint32>(raw, at + 20) == 0) {
            QCOMPARE(raw.mid(at, 48), QByteArray(48, '\0'));
            continue;
        }
        QCOMPARE(le<qint32>(raw, at + 20), 524288);
        QCOMPARE(le<qint32>(raw, at + 16), 524288);
        // Data offsets count from the 4096-byte data start, so they equal the source offsets, and
        // both lengths are 512 KiB.
        QCOMPARE(le<qint64>(raw, at), le<qint64>(raw, at + 8));
        QCOMPARE(raw.mid(at + 24, 8), QByteArray(8, '\0'));
        starts << le<qint64>(raw, at + 8);
    }
    // Below one region's worth (524288 bytes), the body is the video byte for byte.
    if (size < 524288) {
        QVERIFY(starts.isEmpty());
        QCOMPARE(raw.mid(4096), video);
    } else {
        QCOMPARE(starts.size(), regions);
        QCOMPARE(starts.first(), qint64(0));
        // The last region ends the video; for example, 1.5 MiB gives starts 0 and 1572864 - 524288
        // = 1 MiB.
        if (regions >= 2)
            QCOMPARE(starts.last(), size - 524288);
        if (regions == 3) {
            // The middle region may neither overlap the first nor reach the last, which starts at
            // size - 512 KiB.
            QVERIFY(starts.at(1) >= 524288);
            QVERIFY(starts.at(1) < size - MiB);
        }
        // Enciphered inside the regions, plain outside them.
        qint64 plainFrom = 0;
        for (qint64 s : starts) {
            QVERIFY(raw.mid(int(4096 + s), 524288) != video.mid(int(s), 524288));
            // The gap before each region start, and after the loop the tail past the last region,
            // must match the video in the plain.
            QCOMPARE(raw.mid(int(4096 + plainFrom), int(s - plainFrom)), video.mid(int(plainFrom), int(s - plainFrom)));
            plainFrom = s + 524288;
        }
        QCOMPARE(raw.mid(int(4096 + plainFrom)), video.mid(int(plainFrom)));
    }

    // The device undoes the layout, reports the video's own size and allows random access.
    TSYVideoCacheDevice dev(path);
    QVERIFY2(dev.open(QIODevice::ReadOnly), qPrintable(dev.errorString()));
    QCOMPARE(dev.size(), size);
    QVERIFY(!dev.isSequential());
    QCOMPARE(dev.readAll(), video);
}

void TstPlayerCache::decipherRegionDirectly()
{
    // Reads the layout by its offsets and deciphers with mbedTLS's AES module, not the cache classes.
    const QByteArray video = videoBytes(3 * MiB, 7);
    const QString path = m_tmp.filePath(QStringLiteral("direct.mp4"));
    QVERIFY(writeCache(path, video, QStringLiteral("x"), 65536));
    const QByteArray raw = readFile(path);

    const QByteArray phrase(TSY_VCACHE_KEY_PHRASE);
    const QByteArray k1 = QCryptographicHash::hash(phrase, QCryptographicHash::Md5);
    // The key is the MD5 of the phrase followed by the MD5 of that digest, 16 + 16 bytes for
    // AES-256.
    const QByteArray key = k1 + QCryptographicHash::hash(k1, QCryptographicHash::Md5);
    QCOMPARE(key.size(), 32);

    const int count = le<quint16>(raw, 76);
    QCOMPARE(count, 3);
    for (int i = 0; i < count; ++i) {
        const int at = 80 + i * 48;
        const qint64 dataOff = le<qint64>(raw, at);
        const qint64 srcOff = le<qint64>(raw, at + 8);
        const int clen = le<qint32>(raw, at + 16);
        QByteArray iv = raw.mid(at + 32, 16);
        for (char c : iv)
            QVERIFY(uchar(c) != 255);

        mbedtls_aes_context aes;
        mbedtls_aes_init(&aes);
        // CFB deciphers with the forward block cipher, so the encrypt key schedule is the one that
        // is set.
        QCOMPARE(mbedtls_aes_setkey_enc(&aes, reinterpret_cast<const uchar*>(key.constData()), 256), 0);
        QByteArray plain(clen, '\0');
        // Starting at IV offset 0 makes each region a fresh CFB stream under its own IV, not a
        // continuation of another region's stream.
        size_t ivOff = 0;
        // The ciphertext starts at 4096 + data offset, and CFB keeps the length: clen bytes in,
        // clen bytes out.
        QCOMPARE(mbedtls_aes_crypt_cfb128(&aes, MBEDTLS_AES_DECRYPT, size_t(clen), &ivOff,
                                          reinterpret_cast<uchar*>(iv.data()),
                                          reinterpret_cast<const uchar*>(raw.constData() + 4096 + dataOff),
                                          reinterpret_cast<uchar*>(plain.data())),
                 0);
        mbedtls_aes_free(&aes);
        QCOMPARE(plain, video.mid(int(srcOff), clen));
    }
}

void TstPlayerCache::devicePartialReads()
{
    const QByteArray video = videoBytes(3 * MiB, 11);
    const QString path = m_tmp.filePath(QStringLiteral("partial.mp4"));
    QVERIFY(writeCache(path, video, QStringLiteral("d"), 65536));
    TSYVideoCacheFile f;
    QCOMPARE(f.open(path), TSYVideoCacheFile::NoError);
    // regions[1] is the middle region, which a 3 MiB video has.
    const qint64 mid = f.header().regions[1].sourceOffset;
    // Reads that start before, inside and across region edges, and past the end.
    const QList<QPair<qint64, qint64>> reads{{0, 10},       {524280, 20},      {mid - 5, 10},  {mid + 100, 524288},
                                             {3 * MiB - 524288 - 1, 2}, {3 * MiB - 3, 100}, {3 * MiB, 10}};
    for (const auto& r : reads) {
        QByteArray buf(int(r.second), '\0');
        // read returns the count copied, clipped at the video's end: 3 bytes for the read at 3 MiB
        // - 3 and 0 at 3 MiB.
        const qint64 n = f.read(r.first, buf.data(), r.second);
        const QByteArray expect = video.mid(int(r.first), int(r.second));
        QCOMPARE(n, qint64(expect.size()));
        QCOMPARE(buf.left(int(n)), expect);
    }
    TSYVideoCacheDevice dev(path);
    QVERIFY(dev.open(QIODevice::ReadOnly));
    QVERIFY(dev.seek(mid + 3));
    QCOMPARE(dev.read(1000), video.mid(int(mid + 3), 1000));
    // Seeking beyond the size fails, and the device opens only read-only.
    QVERIFY(!dev.seek(3 * MiB + 1));
    QVERIFY(!dev.open(QIODevice::ReadWrite));
}

void TstPlayerCache::shortOrLongDownloadIsNotFinished_data()
{
    QTest::addColumn<int>("announced");
    QTest::addColumn<int>("sent");
    QTest::newRow("fewer bytes than announced") << 1000000 << 900000;
    // append accepts more bytes than announced, and only finish reports the mismatch.
    QTest::newRow("more bytes than announced") << 100 << 200;
}

void TstPlayerCache::shortOrLongDownloadIsNotFinished()
{
    QFETCH(int, announced);
    QFETCH(int, sent);
    const QString path = m_tmp.filePath(QStringLiteral("short.mp4"));
    TSYVideoCacheFile f;
    QVERIFY(f.initCipher());
    QCOMPARE(f.create(path, QStringLiteral("d"), announced), TSYVideoCacheFile::NoError);
    QCOMPARE(f.append(videoBytes(sent, 3)), TSYVideoCacheFile::NoError);
    QCOMPARE(f.finish(), TSYVideoCacheFile::SizeError);
    // discard deletes the partly written file.
    f.discard();
    QVERIFY(!QFile::exists(path));
}

void TstPlayerCache::badHeaderRejected_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("truncateBy");

    auto i32 = [](qint32 v) { QByteArray b(4, '\0'); qToLittleEndian(v, b.data()); return b; };
    auto i64 = [](qint64 v) { QByteArray b(8, '\0'); qToLittleEndian(v, b.data()); return b; };
    auto u16 = [](quint16 v) { QByteArray b(2, '\0'); qToLittleEndian(v, b.data()); return b; };
    QTest::newRow("data start not 4096") << 72 << i32(2048) << 0;
    QTest::newRow("region count 0") << 76 << u16(0) << 0;
    QTest::newRow("region count 4") << 76 << u16(4) << 0;
    // 3 MiB + 1 is one byte more than the file holds after its header.
    QTest::newRow("total size larger than file") << 64 << i64(3 * MiB + 1) << 0;
    QTest::newRow("negative total size") << 64 << i64(-1) << 0;
    // With empty bytes the replace changes nothing, and only 1000 bytes are cut from the end.
    QTest::newRow("file cut short") << 0 << QByteArray() << 1000;
    // 80 + 48 + 8 is the second slot's source offset, and 3 MiB - 100 leaves less than 512 KiB
    // before the end.
    QTest::newRow("region past the end") << 80 + 48 + 8 << i64(3 * MiB - 100) << 0;
    // 100 lies inside the first region, which ends at 524288.
    QTest::newRow("region before the previous one ends") << 80 + 48 + 8 << i64(100) << 0;
    // 80 + 20 is the first slot's plain length, and 80 + 16 is its enciphered length.
    QTest::newRow("plain length not 512 KiB") << 80 + 20 << i32(1000) << 0;
    QTest::newRow("enciphered length differs") << 80 + 16 << i32(524300) << 0;
    // Sixty-four 'A' bytes fill offsets 0 to 63, so the UTF-16 digest has no zero unit before the
    // size field.
    QTest::newRow("digest without terminator") << 0 << QByteArray(64, 'A') << 0;
    QTest::newRow("reserved field set") << 78 << u16(1) << 0;
}

void TstPlayerCache::badHeaderRejected()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(int, truncateBy);
    const QByteArray video = videoBytes(3 * MiB, 5);
    const QString path = QDir(cacheDir()).filePath(QStringLiteral("bad/v.mp4"));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(writeCache(path, video, QStringLiteral("good"), 65536));
    QByteArray raw = readFile(path);
    // replace swaps bytes.size() bytes for as many, so offsets after the patch stay put.
    raw.replace(offset, bytes.size(), bytes);
    raw.chop(truncateBy);
    QVERIFY(writeFile(path, raw));

    TSYVideoCacheFile f;
    QVERIFY(f.open(path) != TSYVideoCacheFile::NoError);
    TSYVideoCacheDevice dev(path);
    QVERIFY(!dev.open(QIODevice::ReadOnly));

    // The check treats it as broken: deleted, the address plays online.
    TSYVideoCacheLoader loader(&m_nam);
    loader.setCacheDir(cacheDir());
    // The mxpb address maps to cacheDir()/bad/v.mp4, the patched file, and a broken file is
    // answered at once with the address itself.
    const QString url = m_http.base().replace(QLatin1String("http://"), QLatin1String("mxpb://")) + "/bad/v.mp4";
    QCOMPARE(loader.checkCache(url), url);
    QVERIFY(!QFile::exists(path));
}

void TstPlayerCache::cachePath_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("relative");   // empty: not cacheable

    QTest::newRow("mxpb") << "mxpb://h:1/a/b/c.mp4" << "a/b/c.mp4";
    QTest::newRow("http") << "http://h/v/1.mp4" << "v/1.mp4";
    QTest::newRow("query ignored") << "http://h/v/1.mp4?x=1" << "v/1.mp4";
    QTest::newRow("encoded letters") << "http://h/v/%E5%AD%97.mp4" << "v/字.mp4";
    QTest::newRow("doubled slash") << "http://h//v//1.mp4" << "v/1.mp4";
    QTest::newRow("dot dot") << "http://h/a/../../etc/x.mp4" << "";
    QTest::newRow("encoded dot dot") << "mxpb://h/a/%2e%2e/%2E%2E/x.mp4" << "";
    QTest::newRow("encoded slashes and dots") << "http://h/%2e%2e%2f%2e%2e%2fx.mp4" << "";
    QTest::newRow("single dot") << "http://h/a/./x.mp4" << "";
    QTest::newRow("backslash") << "http://h/a/%5C..%5Cx.mp4" << "";
    QTest::newRow("no file name") << "http://h/a/" << "";
    QTest::newRow("root") << "http://h" << "";
    QTest::newRow("not http") << "file:///etc/passwd" << "";
    QTest::newRow("cache address") << "mxfs:///tmp/x.mp4" << "";
}

void TstPlayerCache::cachePath()
{
    QFETCH(QString, url);
    QFETCH(QString, relative);
    // Cacheable addresses map to the root joined with the decoded path, repeated slashes
    // collapsed; rows with ., .., a backslash, no file name or another scheme map to an empty
    // string.
    const QString got = TSYVideoCacheLoader::cacheFilePath(QStringLiteral("/srv/c/tsy_xy_vcache"), url);
    QCOMPARE(got, relative.isEmpty() ? QString() : QStringLiteral("/srv/c/tsy_xy_vcache/") + relative);
}

void TstPlayerCache::cacheAddressRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/tmp/tsy_xy_vcache/a/b.mp4";
    QTest::newRow("space and CJK") << "/tmp/tsy xy/视频 1.mp4";
    QTest::newRow("percent") << "/tmp/c/a%41b.mp4";
    QTest::newRow("hash and question mark") << "/tmp/c/a#b?c.mp4";
}

void TstPlayerCache::cacheAddressRoundTrip()
{
    QFETCH(QString, path);
    const QString addr = TSYVideoCacheLoader::cacheAddress(path);
    QVERIFY(addr.startsWith(QLatin1String("mxfs://")));
    QCOMPARE(TSYVideoCacheLoader::localPathOf(addr), path);
    // As QML hands it back: a url value.
    QCOMPARE(TSYVideoCacheLoader::localPathOf(QUrl(addr).toString(QUrl::FullyEncoded)), path);
}

void TstPlayerCache::check_data()
{
    // serverMd5 is the Content-Md5 sent, code is checkFinished's first argument, fromCache is its
    // third, and kept says whether the file must survive.
    QTest::addColumn<QByteArray>("serverMd5");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("fromCache");
    QTest::addColumn<bool>("kept");

    // The cached file carries the first row's digest; a header-less answer is expected to count as
    // equal too.
    QTest::newRow("digest equal") << QByteArray("Q2hlY2sgSW50ZWdyaXR5IQ==") << true << 0 << true << true;
    QTest::newRow("digest differs") << QByteArray("AAAAAAAAAAAAAAAAAAAAAA==") << true << 1 << false << false;
    QTest::newRow("no digest header") << QByteArray() << true << 0 << true << true;
    // When the server is unreachable, the network error is reported, yet the cached file is played
    // and kept.
    QTest::newRow("server unreachable") << QByteArray() << false << int(QNetworkReply::ConnectionRefusedError) << true << true;
}

void TstPlayerCache::check()
{
    QFETCH(QByteArray, serverMd5);
    QFETCH(bool, serverUp);
    QFETCH(int, code);
    QFETCH(bool, fromCache);
    QFETCH(bool, kept);

    const QByteArray video = videoBytes(600 * KiB, 9);
    // Each row gets its own file, named from its data tag with spaces turned into underscores, for
    // example chk/digest_equal.mp4.
    const QString rel = QStringLiteral("chk/%1.mp4").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    const QString path = QDir(cacheDir()).filePath(rel);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(writeCache(path, video, QStringLiteral("Q2hlY2sgSW50ZWdyaXR5IQ=="), 65536));
    m_http.put("/" + rel, video, serverMd5);

    // A port nothing listens on: take one from a server that is gone.
    int deadPort = 0;
    {
        TestHttpFixture gone;
        deadPort = gone.port();
    }
    const QString host = serverUp ? m_http.base() : QStringLiteral("http://127.0.0.1:%1").arg(deadPort);
    const QString url = QString(host).replace(QLatin1String("http://"), QLatin1String("mxpb://")) + "/" + rel;

    TSYVideoCacheLoader loader(&m_nam);
    loader.setCacheDir(cacheDir());
    QSignalSpy spy(&loader, &TSYVideoCacheLoader::checkFinished);
    // An empty result means the answer comes later, through checkFinished(code, address,
    // fromCache).
    QCOMPARE(loader.checkCache(url), QString());
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), code);
    QCOMPARE(spy.at(0).at(2).toBool(), fromCache);
    QCOMPARE(spy.at(0).at(1).toString(), fromCache ? QStringLiteral("mxfs://") + path : url);
    QCOMPARE(QFile::exists(path), kept);
}

void TstPlayerCache::checkOfBrokenFileFallsBackOnline()
{
    TSYVideoCacheLoader loader(&m_nam);
    loader.setCacheDir(cacheDir());
    const QString url = m_http.base() + "/broken/v.mp4";
    const QString path = QDir(cacheDir()).filePath(QStringLiteral("broken/v.mp4"));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));

    // Not a cache file at all, and a cache file with an empty digest.
    QVERIFY(writeFile(path, videoBytes(5000, 1)));
    // The address comes back at once and the file is removed.
    QCOMPARE(loader.checkCache(url), url);
    QVERIFY(!QFile::exists(path));
    QVERIFY(writeCache(path, videoBytes(5000, 1), QString(), 4096));
    QCOMPARE(loader.checkCache(url), url);
    QVERIFY(!QFile::exists(path));
    // No file: online, nothing asked.
    const int heads = m_http.headCount();
    QCOMPARE(loader.checkCache(url), url);
    // The check is measured through the fixture's HEAD counter.
    QCOMPARE(m_http.headCount(), heads);
}

void TstPlayerCache::newCheckSupersedesPending()
{
    const QByteArray video = videoBytes(100 * KiB, 2);
    for (const char* rel : {"sup/a.mp4", "sup/b.mp4"}) {
        const QString path = QDir(cacheDir()).filePath(QString::fromLatin1(rel));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(writeCache(path, video, QStringLiteral("m"), 65536));
        m_http.put(QStringLiteral("/") + QString::fromLatin1(rel), video, "m");
    }
    TSYVideoCacheLoader loader(&m_nam);
    loader.setCacheDir(cacheDir());
    QSignalSpy spy(&loader, &TSYVideoCacheLoader::checkFinished);
    QCOMPARE(loader.checkCache(m_http.base() + "/sup/a.mp4"), QString());
    // The second check is started while the first is still waiting on the server.
    QCOMPARE(loader.checkCache(m_http.base() + "/sup/b.mp4"), QString());
    QVERIFY(spy.wait(10000));
    // The extra wait would catch a late result for a.mp4.
    QTest::qWait(200);
    QCOMPARE(spy.count(), 1);
    QVERIFY(spy.at(0).at(1).toString().endsWith(QLatin1String("sup/b.mp4")));
}

void TstPlayerCache::downloadWithProgress()
{
    // At 3 MiB + 123 bytes the file gets three regions and a tail that fits no chunk size.
    const QByteArray video = videoBytes(3 * MiB + 123, 21);
    m_http.put("/dl/p.mp4", video, "cHJvZ3Jlc3M=");
    TSYVideoCacheLoader loader(&m_nam);
    loader.setCacheDir(cacheDir());
    QSignalSpy progress(&loader, &TSYVideoCacheLoader::progress);
    QSignalSpy done(&loader, &TSYVideoCacheLoader::finished);
    // The mxpb form is passed, and the fixture serves it, so the loader fetches it over http.
    loader.download(QString(m_http.base()).replace("http://", "mxpb://") + "/dl/p.mp4");
    QVERIFY(done.wait(20000));
    const QString path = QDir(cacheDir()).filePath(QStringLiteral("dl/p.mp4"));
    QCOMPARE(done.at(0).at(0).toInt(), 0);
    QCOMPARE(done.at(0).at(1).toString(), path);
    // progress(received, total) never decreases, reports the video size as total every time, and
    // ends at the full size.
    QVERIFY(progress.count() >= 2);
    qint64 last = -1;
    for (const auto& p : progress) {
        QVERIFY(p.at(0).toLongLong() >= last);
        QCOMPARE(p.at(1).toLongLong(), qint64(video.size()));
        last = p.at(0).toLongLong();
    }
    QCOMPARE(last, qint64(video.size()));
    // The server's Content-Md5 is stored as the file's digest.
    QCOMPARE(TSYVideoCacheFile::readDigest(path), QStringLiteral("cHJvZ3Jlc3M="));
    TSYVideoCacheDevice dev(path);
    QVERIFY(dev.open(QIODevice::ReadOnly));
    QCOMPARE(dev.readAll(), video);
    QVERIFY(!loader.isDownloading());
}

void TstPlayerCache::downloadWithoutDigestIsDroppedAtNextCheck()
{
    const QByteArray video = videoBytes(200 * KiB, 4);
    // No md5 argument is given, so the fixture sends no Content-Md5 header.
    m_http.put("/dl/nomd5.mp4", video);
    TSYVideoCacheLoader loader(&m_nam);
    loader.setCacheDir(cacheDir());
    QSignalSpy done(&loader, &TSYVideoCacheLoader::finished);
    const QString url = m_http.base() + "/dl/nomd5.mp4";
    loader.download(url);
    QVERIFY(done.wait(10000));
    QCOMPARE(done.at(0).at(0).toInt(), 0);
    const QString path = done.at(0).at(1).toString();
    QVERIFY(QFile::exists(path));
    // The file saved with an empty digest is treated as broken by the next check: the address
    // comes back and the file is deleted.
    QCOMPARE(loader.checkCache(url), url);
    QVERIFY(!QFile::exists(path));
}

void TstPlayerCache::downloadCancel()
{
    const QByteArray video = videoBytes(4 * MiB, 8);
    // 20 ms before each chunk of at most 64 KiB gives the 4 MiB body at least 1.28 s, time enough
    // to cancel half-way.
    m_http.put("/dl/slow.mp4", video, "c2xvdw==", 20);
    TSYVideoCacheLoader loader(&m_nam);
    loader.setCacheDir(cacheDir());
    QSignalSpy done(&loader, &TSYVideoCacheLoader::finished);
    // The download is cancelled from inside the first progress report that has bytes received.
    connect(&loader, &TSYVideoCacheLoader::progress, &loader, [&loader](qint64 received, qint64) {
        if (received > 0)
            loader.cancel();
    });
    loader.download(m_http.base() + "/dl/slow.mp4");
    QVERIFY(done.wait(20000));
    QCOMPARE(done.count(), 1);
    // -1002 with its fixed message is the result reported for a cancel.
    QCOMPARE(done.at(0).at(0).toInt(), -1002);
    QCOMPARE(done.at(0).at(1).toString(), QStringLiteral("操作取消"));
    // Only part of the body arrived, and the partial file is gone.
    QVERIFY(loader.downloadedSize() < video.size());
    QVERIFY(!QFile::exists(QDir(cacheDir()).filePath(QStringLiteral("dl/slow.mp4"))));
}

void TstPlayerCache::downloadCancelDuringSizeRequest()
{
    m_http.put("/dl/early.mp4", videoBytes(100 * KiB, 1), "ZQ==");
    TSYVideoCacheLoader loader(&m_nam);
    loader.setCacheDir(cacheDir());
    QSignalSpy done(&loader, &TSYVideoCacheLoader::finished);
    loader.download(m_http.base() + "/dl/early.mp4");
    // Cancelled before the event loop runs, the download is still in its first request, for the
    // size.
    QVERIFY(loader.isDownloading());
    QVERIFY(loader.cancel());
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), -1002);
    // A reply arriving later must not produce a second finished signal.
    QTest::qWait(200);
    QCOMPARE(done.count(), 1);
    QVERIFY(!QFile::exists(QDir(cacheDir()).filePath(QStringLiteral("dl/early.mp4"))));
}

void TstPlayerCache::downloadFailures_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // A missing file fails at the size request, with the network error code and MsgHead as its
    // text.
    QTest::newRow("not on the server") << "/dl/missing.mp4" << int(QNetworkReply::ContentNotFoundError)
                                       << QString::fromUtf8(TSYVideoCacheLoader::MsgHead);
    // Encoded .. segments make the path uncacheable, which ends the download with code 2 and
    // MsgWrite.
    QTest::newRow("path leaving the cache") << "/a/%2e%2e/%2e%2e/%2e%2e/escape.mp4" << 2
                                            << QString::fromUtf8(TSYVideoCacheLoader::MsgWrite);
}

void TstPlayerCache::downloadFailures()
{
    QFETCH(QString, url);
    QFETCH(int, code);
    QFETCH(QString, text);
    TSYVideoCacheLoader loader(&m_nam);
    loader.setCacheDir(cacheDir());
    QSignalSpy done(&loader, &TSYVideoCacheLoader::finished);
    loader.download(m_http.base() + url);
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 10000);
    QCOMPARE(done.at(0).at(0).toInt(), code);
    QCOMPARE(done.at(0).at(1).toString(), text);
    QVERIFY(!QFile::exists(m_tmp.filePath(QStringLiteral("escape.mp4"))));
}

void TstPlayerCache::playerCacheSwitchOff()
{
    // The database opens in the temporary path, and the global object is made only once across
    // tests.
    QVERIFY(MainDBContext::open(m_tmp.path()));
    if (!MxQmlGlobalVar::instance())
        QVERIFY(MxQmlGlobalVar::create(MainDBContext::instance()));
    MxQmlGlobalVar* g = MxQmlGlobalVar::instance();
    g->setVideoCachePath(m_tmp.path());
    // A value of 0 switches caching off for the player.
    g->userInfo()->setVideoCache(0);
    TSYVideoPlayer p;
    // The type is set before the spy, so only the change caused by getCacheVideoPath is counted.
    p.setVideoType(2);
    QSignalSpy typeSpy(&p, &TSYVideoPlayer::videoTypeChanged);
    const QString url = m_http.base().replace("http://", "mxpb://") + "/dl/p.mp4";
    // With caching off, the address comes back unchanged and videoType falls back to 1, emitting
    // one change.
    QCOMPARE(p.getCacheVideoPath(url), url);
    QCOMPARE(p.videoType(), 1);
    QCOMPARE(typeSpy.count(), 1);
    // cacheVideo returns 1 for a cache address while caching is off.
    QCOMPARE(p.cacheVideo(QStringLiteral("mxfs:///x/y.mp4")), 1);
}

void TstPlayerCache::playerCachesChecksAndRemoves()
{
    QVERIFY(MainDBContext::open(m_tmp.path()));
    if (!MxQmlGlobalVar::instance())
        QVERIFY(MxQmlGlobalVar::create(MainDBContext::instance()));
    MxQmlGlobalVar* g = MxQmlGlobalVar::instance();
    g->setVideoCachePath(m_tmp.filePath(QStringLiteral("root")));
    g->userInfo()->setVideoCache(1);
    // The player's cache folder is read back from the global object rather than assumed to be
    // root.
    const QString cache = g->getVideoCachePath();

    const QByteArray video = videoBytes(1500 * KiB, 77);
    m_http.put("/pl/v.mp4", video, "cGxheWVy");
    const QString url = m_http.base().replace("http://", "mxpb://") + "/pl/v.mp4";

    TSYVideoPlayer p;
    QSignalSpy notes(&p, &TSYVideoPlayer::stateNotify);
    QSignalSpy sizes(&p, &TSYVideoPlayer::downloadSizeChanged);
    // Nothing cached yet: online.
    QCOMPARE(p.getCacheVideoPath(url), url);
    QCOMPARE(p.videoType(), 1);

    // Starts a download whose end is reported by stateNotify(kind, code, path).
    p.cacheVideoProc(url);
    QTRY_COMPARE_WITH_TIMEOUT(notes.count(), 1, 10000);
    const QString path = cache + "/pl/v.mp4";
    QCOMPARE(notes.at(0).at(0).toInt(), int(TSYVideoPlayer::NT_CacheVideoFinish));
    QCOMPARE(notes.at(0).at(1).toInt(), 0);
    QCOMPARE(notes.at(0).at(2).toString(), path);
    QCOMPARE(p.videoType(), 2);
    // downloadSizeChanged fires at least twice, and both sizes end at the full length.
    QVERIFY(sizes.count() >= 2);
    QCOMPARE(p.downloadSize(), qint64(video.size()));
    QCOMPARE(p.downloadedSize(), qint64(video.size()));

    // Cached and equal to the server's: the cache address.
    p.setVideoType(1);
    // An empty result means the server check is under way; NT_CacheReady later carries the cache
    // address.
    QCOMPARE(p.getCacheVideoPath(url), QString());
    QTRY_COMPARE_WITH_TIMEOUT(notes.count(), 2, 10000);
    QCOMPARE(notes.at(1).at(0).toInt(), int(TSYVideoPlayer::NT_CacheReady));
    QCOMPARE(notes.at(1).at(1).toInt(), 0);
    const QString addr = notes.at(1).at(2).toString();
    QCOMPARE(addr, QStringLiteral("mxfs://") + path);
    QCOMPARE(p.videoType(), 2);

    // An address outside the cache is never deleted; the cache address removes exactly its file.
    const QString outside = m_tmp.filePath(QStringLiteral("keep.mp4"));
    QVERIFY(writeFile(outside, "x"));
    // removeCache takes a url, and an mxfs path outside the cache folder is left in place.
    p.removeCache(QUrl(QStringLiteral("mxfs://") + outside));
    QVERIFY(QFile::exists(outside));
    p.removeCache(QUrl(addr));
    QVERIFY(!QFile::exists(path));
    // Removing the cached file sets videoType back to 1.
    QCOMPARE(p.videoType(), 1);
}

QTEST_MAIN(TstPlayerCache)
#include "tst_player_cache.moc"
