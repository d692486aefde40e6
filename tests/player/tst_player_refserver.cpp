// The video cache and both players against the real reference server (tsy-server as a child
// process) serving generated videos at the addresses the sample content uses.

#include "PlayerComponentHost.h"
#include "ServerProcess.h"

#include "BuildConfig.h"
#include "app/MxQmlGlobalVar.h"
#include "app/QmlTypeRegistry.h"
#include "app/UserInfo.h"
#include "db/MainDBContext.h"
#include "player/TSYVideoCacheDevice.h"
#include "player/TSYVideoCacheFile.h"
#include "player/TSYVideoCacheLoader.h"
#include "player/TSYVideoPlayer.h"
#include "player/qtav/MxAVMediaPlayer.h"
#include "player/qtav/MxAVVideoOutput.h"
#include "player/vlc/MxVlcInstance.h"
#include "player/vlc/MxVlcPlayer.h"
#include "player/vlc/MxVlcVideoOutput.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Videos of character 1001, whose every video flag is set in the sample content.
const QString TinyVideo = QStringLiteral("klxz_data/zi/gangbi/g_1001.mp4");   // made by the media generator
// Over 2 MiB: three regions. With a sound track like every content video (libVLC's clock does not
// advance over http for a stream of pictures alone).
const QString LargeVideo = QStringLiteral("klxz_data/zi/fenbi/f_1001.mp4");
// 640x360 (coded with padding lines) with a red band along the bottom edge.
const QString BandVideo = QStringLiteral("klxz_data/zi/swjz/s_1001.mp4");
// Generates media into a temporary directory: one content video from the generator, a lossless
// noise video over 2 MiB, a 640x360 video with a red bottom band, and 24 MiB of random bytes. It
// then runs the reference server over that directory as a child process. The download tests check
// the cache file's layout, digest, regions and progress. check covers four server outcomes for an
// existing cache file, and damagedCacheFile corrupts the header fields. cacheTool drives the
// command-line cache tool through fetch, list, verify and extract. The play tests run both back
// ends and the QML page over http, mxpb and mxfs addresses.
const QString BigFile = QStringLiteral("klxz_data/zi/maobi/m_1001.mp4");      // 24 MiB, for cancelling

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    // Error output is forwarded, so failures of the generator or ffmpeg show in the test log.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    // Success needs a normal exit with code 0 within three minutes.
    return p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    // The result of mkpath is not checked. A missing directory shows up as a failed open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Success also needs every byte to be written; a short write returns false.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QString md5Base64(const QByteArray& data)
{
    // Returns the Base64 of the raw 16-byte MD5, the form that downloadFromServer compares with
    // the cache header's digest.
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toBase64());
}

QStringList filesUnder(const QString& dir)
{
    QStringList files;
    // Hidden files are included, so leftover partial files that start with a dot are also found.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}
} // namespace

class TstPlayerRefServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void downloadFromServer_data();
    void downloadFromServer();
    void check_data();
    void check();
    void damagedCacheFile_data();
    void damagedCacheFile();
    void cancelFromPlayer();
    void cacheTool();

    void serverVideoPlays_data();
    void serverVideoPlays();
    void componentPlays_data();
    void componentPlays();

private:
    QString media(const QString& rel) const { return m_mediaDir + QLatin1Char('/') + rel; }
    // Address of a media file under the first video server, as the content writes it.
    QString http(const QString& rel, int port = 0) const
    {
        // A port of 0 means the running server. check passes the port of a server that has
        // stopped.
        return QStringLiteral("http://127.0.0.1:%1/vs1/").arg(port ? port : m_server.port()) + rel;
    }
    QString mxpb(const QString& rel, int port = 0) const { return QString(http(rel, port)).replace("http://", "mxpb://"); }
    // Caches rel from the server into dir; the local path, or empty on failure.
    QString cacheFromServer(const QString& dir, const QString& rel);

    QTemporaryDir m_tmp;
    QString m_mediaDir;
    // The reference server child process, started in initTestCase and stopped in cleanupTestCase.
    ServerProcess m_server;
    QNetworkAccessManager m_nam;
    // Declared after m_tmp, so the host gets a path that already exists.
    PlayerComponentHost m_host{m_tmp.path()};
};

void TstPlayerRefServer::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X display of xvfb-run");
    QVERIFY(m_tmp.isValid());
    m_mediaDir = m_tmp.filePath(QStringLiteral("media"));
    const QString source = QStringLiteral(TSY_SOURCE_DIR);
    // The anchored, escaped pattern limits the generator to the single TinyVideo file.
    QVERIFY(run(QStringLiteral("python3"),
                {source + "/server/media/gen_media.py", "--tiny", "--quiet", "--out", m_mediaDir, "--only",
                 "^" + QRegularExpression::escape(TinyVideo) + "$"}));
    QVERIFY(QFile::exists(media(TinyVideo)));
    QVERIFY(QDir().mkpath(QFileInfo(media(LargeVideo)).absolutePath()));
    QVERIFY(run(QStringLiteral("ffmpeg"),
                {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=3:size=320x240:rate=10",
                 "-f", "lavfi", "-i", "sine=duration=3", "-vf", "noise=alls=60:allf=t", "-c:v", "libx264", "-preset",
                 "ultrafast", "-qp", "0", "-pix_fmt", "yuv420p", "-c:a", "aac", media(LargeVideo)}));
    // More than 2 MiB gives the three regions that downloadFromServer expects.
    QVERIFY(QFileInfo(media(LargeVideo)).size() > 2 * 1024 * 1024);
    QVERIFY(QDir().mkpath(QFileInfo(media(BandVideo)).absolutePath()));
    QVERIFY(run(QStringLiteral("ffmpeg"),
                {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=white:s=640x360:r=10:d=2",
                 "-f", "lavfi", "-i", "sine=duration=2", "-vf", "drawbox=x=0:y=344:w=640:h=16:color=red:t=fill",
                 "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", media(BandVideo)}));
    // Random words from fixed seed 7 give the same 24 MiB every run: 6291456 quint32 values.
    QByteArray big(24 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    QVERIFY(writeFile(media(BigFile), big));

    // The arguments are the server's data directory, the content directory and the media
    // directory. On failure its output is shown.
    QVERIFY2(m_server.start(m_tmp.filePath(QStringLiteral("data")), source + "/server/content", m_mediaDir,
                            {QStringLiteral("--quiet")}),
             qPrintable(m_server.output()));

    MxVlcInstance::setExtraArguments({QStringLiteral("--aout=adummy"), QStringLiteral("--quiet")});
    QmlTypeRegistry::registerAll();
}

void TstPlayerRefServer::cleanupTestCase()
{
    MainDBContext::close();
    // Stopping must succeed, and the server output is printed when it does not.
    QVERIFY2(m_server.stop(), qPrintable(m_server.output()));
}

QString TstPlayerRefServer::cacheFromServer(const QString& dir, const QString& rel)
{
    TSYVideoCacheLoader loader(&m_nam);
    loader.setCacheDir(dir);
    QSignalSpy done(&loader, &TSYVideoCacheLoader::finished);
    loader.download(mxpb(rel));
    // A timeout and a nonzero result code both give an empty string, which callers assert against.
    if (!done.wait(30000) || done.at(0).at(0).toInt() != 0)
        return {};
    return done.at(0).at(1).toString();
}

void TstPlayerRefServer::downloadFromServer_data()
{
    QTest::addColumn<QString>("rel");
    QTest::addColumn<int>("regions");
    QTest::newRow("generated content video") << TinyVideo << 1;
    QTest::newRow("large video") << LargeVideo << 3;
}

void TstPlayerRefServer::downloadFromServer()
{
    QFETCH(QString, rel);
    QFETCH(int, regions);
    const QByteArray served = readFile(media(rel));
    // A directory named after the region count keeps the two rows apart.
    const QString dir = m_tmp.filePath(QStringLiteral("dl-%1").arg(regions));
    TSYVideoCacheLoader loader(&m_nam);
    loader.setCacheDir(dir);
    QSignalSpy done(&loader, &TSYVideoCacheLoader::finished);
    QSignalSpy progress(&loader, &TSYVideoCacheLoader::progress);
    loader.download(mxpb(rel));
    QVERIFY(done.wait(30000));
    QCOMPARE(done.at(0).at(0).toInt(), 0);
    const QString path = done.at(0).at(1).toString();
    // The local path is the cache directory, then vs1/, then the relative path, which mirrors the
    // address after the host.
    QCOMPARE(path, dir + "/vs1/" + rel);

    // Progress never goes back and ends at the size the server announced.
    QVERIFY(progress.count() >= 2);
    qint64 last = 0;
    for (const auto& p : progress) {
        QVERIFY(p.at(0).toLongLong() >= last);
        // Every signal carries the full served size as its total.
        QCOMPARE(p.at(1).toLongLong(), qint64(served.size()));
        last = p.at(0).toLongLong();
    }
    QCOMPARE(last, qint64(served.size()));

    // The stored digest is the server's, i.e. the MD5 of the served file.
    TSYVideoCacheFile f;
    QCOMPARE(f.open(path), TSYVideoCacheFile::NoError);
    QCOMPARE(f.header().digest, md5Base64(served));
    QCOMPARE(int(f.header().regionCount), regions);
    QCOMPARE(f.header().totalSize, qint64(served.size()));
    // A video under one region is stored plain; otherwise its start is enciphered on disk.
    const QByteArray onDisk = readFile(path).mid(TSYVideoCacheFile::DataStart);
    QCOMPARE(onDisk.size(), served.size());
    // The stored bytes equal the served ones only when the file is smaller than one region.
    QCOMPARE(onDisk == served, served.size() < TSYVideoCacheFile::RegionSize);
    // For files of a region or more, the first 4096 stored bytes must differ from the served ones.
    QVERIFY(onDisk.left(4096) != served.left(4096) || served.size() < TSYVideoCacheFile::RegionSize);
    TSYVideoCacheDevice dev(path);
    QVERIFY2(dev.open(QIODevice::ReadOnly), qPrintable(dev.errorString()));
    // Reading through the device gives back exactly the served bytes.
    QVERIFY(dev.readAll() == served);
}

void TstPlayerRefServer::check_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("fromCache");
    QTest::addColumn<bool>("kept");
    QTest::newRow("digest equal") << "none" << 0 << true << true;
    // When the server's file has changed, result code 1 means play online and delete the cache
    // file.
    QTest::newRow("served file replaced") << "replace" << 1 << false << false;
    // When the file is gone from the server, the check reports ContentNotFoundError and plays
    // online, but the cache file is kept.
    QTest::newRow("served file removed") << "remove" << int(QNetworkReply::ContentNotFoundError) << false << true;
    // When nothing answers, the connection is refused and the cache file still plays.
    QTest::newRow("server stopped") << "stop" << int(QNetworkReply::ConnectionRefusedError) << true << true;
}

void TstPlayerRefServer::check()
{
    QFETCH(QString, change);
    QFETCH(int, code);
    QFETCH(bool, fromCache);
    QFETCH(bool, kept);
    // Each row has a served file of its own.
    const QString rel = QStringLiteral("klxz_data/zi/qianbi/check-%1.mp4").arg(change);
    const QByteArray original = readFile(media(TinyVideo));
    QVERIFY(writeFile(media(rel), original));
    const QString dir = m_tmp.filePath("check-" + change);
    const QString path = cacheFromServer(dir, rel);
    QVERIFY(!path.isEmpty());

    int port = m_server.port();
    if (change == QLatin1String("replace")) {
        // Appending bytes changes the served MD5, so it no longer matches the cached digest.
        QVERIFY(writeFile(media(rel), original + QByteArray("changed")));
    } else if (change == QLatin1String("remove")) {
        QVERIFY(QFile::remove(media(rel)));
    } else if (change == QLatin1String("stop")) {
        // A server that ran and is gone: its port refuses.
        ServerProcess gone;
        QVERIFY(gone.start(m_tmp.filePath(QStringLiteral("data-gone")), QStringLiteral(TSY_SOURCE_DIR "/server/content"),
                           m_mediaDir, {QStringLiteral("--quiet")}));
        port = gone.port();
        QVERIFY(gone.stop());
    }

    const QString url = mxpb(rel, port);
    TSYVideoCacheLoader loader(&m_nam);
    loader.setCacheDir(dir);
    QSignalSpy spy(&loader, &TSYVideoCacheLoader::checkFinished);
    // While the server is being asked, checkCache returns an empty string. The answer arrives
    // once, through checkFinished.
    QCOMPARE(loader.checkCache(url), QString());
    QVERIFY(spy.wait(15000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), code);
    QCOMPARE(spy.at(0).at(1).toString(), fromCache ? QStringLiteral("mxfs://") + path : url);
    QCOMPARE(spy.at(0).at(2).toBool(), fromCache);
    // Only the replaced row deletes the file.
    QCOMPARE(QFile::exists(path), kept);
}

void TstPlayerRefServer::damagedCacheFile_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("truncateTo");   // -1: keep the length
    QTest::newRow("data start") << 72 << QByteArray("\x00\x02", 2) << -1;
    QTest::newRow("region count 4") << 76 << QByteArray("\x04", 1) << -1;
    QTest::newRow("total size") << 64 << QByteArray("\xff\xff\xff", 3) << -1;
    QTest::newRow("digest gone") << 0 << QByteArray(64, '\0') << -1;
    // The file is cut to 1 MiB, shorter than the total size recorded in its header.
    QTest::newRow("file cut short") << 0 << QByteArray() << 1024 * 1024;
    // The file is cut to 4096 bytes, so no stored data is left.
    QTest::newRow("header only") << 0 << QByteArray() << 4096;
}

void TstPlayerRefServer::damagedCacheFile()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(int, truncateTo);
    const QString dir = m_tmp.filePath(QStringLiteral("damaged"));
    const QString path = cacheFromServer(dir, LargeVideo);
    QVERIFY(!path.isEmpty());
    QByteArray raw = readFile(path);
    // The bytes are overwritten in place with the same length. Rows with an empty array change
    // nothing before the truncation.
    raw.replace(offset, bytes.size(), bytes);
    if (truncateTo >= 0)
        raw.truncate(truncateTo);
    QVERIFY(writeFile(path, raw));

    // Not trusted: deleted at once, the online address plays, the server is not asked.
    TSYVideoCacheLoader loader(&m_nam);
    loader.setCacheDir(dir);
    QSignalSpy spy(&loader, &TSYVideoCacheLoader::checkFinished);
    // The online address comes back at once, and the file is already deleted by the time the call
    // returns.
    QCOMPARE(loader.checkCache(mxpb(LargeVideo)), mxpb(LargeVideo));
    QVERIFY(!QFile::exists(path));
    TSYVideoCacheDevice dev(path);
    QVERIFY(!dev.open(QIODevice::ReadOnly));
    // A 100 ms wait gives a queued checkFinished time to arrive, so a count of 0 shows that no
    // check was started.
    QTest::qWait(100);
    QCOMPARE(spy.count(), 0);
}

void TstPlayerRefServer::cancelFromPlayer()
{
    // The global object may not exist yet. If so, it is created over a database opened in the
    // temporary directory.
    if (!MxQmlGlobalVar::instance()) {
        QVERIFY(MainDBContext::open(m_tmp.path()));
        QVERIFY(MxQmlGlobalVar::create(MainDBContext::instance()));
    }
    MxQmlGlobalVar* g = MxQmlGlobalVar::instance();
    g->setVideoCachePath(m_tmp.filePath(QStringLiteral("cancel")));
    g->userInfo()->setVideoCache(1);
    // The path is read back through the getter, because the cache files go below what it returns.
    const QString cache = g->getVideoCachePath();
    const QString url = mxpb(BigFile);

    TSYVideoPlayer p;
    QSignalSpy notes(&p, &TSYVideoPlayer::stateNotify);
    qint64 cancelledAt = -1;
    // Cancels once, on the first report of a positive downloaded size, and records that size.
    connect(&p, &TSYVideoPlayer::downloadSizeChanged, &p, [&]() {
        if (cancelledAt < 0 && p.downloadedSize() > 0) {
            cancelledAt = p.downloadedSize();
            p.cancelCacheDownload();
        }
    });
    p.cacheVideoProc(url);
    QTRY_COMPARE_WITH_TIMEOUT(notes.count(), 1, 20000);
    QCOMPARE(notes.at(0).at(0).toInt(), int(TSYVideoPlayer::NT_CacheVideoFinish));
    // The cancellation is reported as a finish with code -1002 and a cancel message.
    QCOMPARE(notes.at(0).at(1).toInt(), -1002);
    QCOMPARE(notes.at(0).at(2).toString(), QStringLiteral("操作取消"));
    QVERIFY(cancelledAt > 0);
    // downloadSize holds the full size the server announced, and less than that was received.
    QCOMPARE(p.downloadSize(), QFileInfo(media(BigFile)).size());
    QVERIFY(p.downloadedSize() < p.downloadSize());
    QCOMPARE(p.videoType(), 1);
    // Nothing of the partial file is left, and the next check plays online.
    QCOMPARE(filesUnder(cache), QStringList());
    // With nothing cached, getCacheVideoPath returns the address unchanged.
    QCOMPARE(p.getCacheVideoPath(url), url);

    // Caching again afterwards completes.
    p.cacheVideoProc(mxpb(TinyVideo));
    QTRY_COMPARE_WITH_TIMEOUT(notes.count(), 2, 20000);
    QCOMPARE(notes.at(1).at(1).toInt(), 0);
    // The second report carries code 0 and the local path of the new cache file.
    QCOMPARE(notes.at(1).at(2).toString(), cache + "/vs1/" + TinyVideo);
}

namespace {
struct ToolRun {
    // Stays -1 unless the tool exits normally within 60 s.
    int code = -1;
    QString out;
};
ToolRun vcache(const QString& workDir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    // The tool's path comes from the build configuration, and it runs in workDir.
    p.start(QStringLiteral(TSY_VCACHE_BINARY), args);
    ToolRun r;
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}
} // namespace

void TstPlayerRefServer::cacheTool()
{
    // fetch -> list -> verify (against the server) -> extract: the plain video equals the served file.
    // The cache directory is given relative to the working directory, as staff type it.
    const QString dir = QStringLiteral("tool/tsy_xy_vcache");
    const QString changing = QStringLiteral("klxz_data/zi/qianbi/q_1001.mp4");
    QVERIFY(writeFile(media(changing), readFile(media(TinyVideo))));
    const QStringList rels{LargeVideo, TinyVideo, changing};
    QStringList urls;
    for (const QString& rel : rels)
        urls << (rel == TinyVideo ? http(rel) : mxpb(rel));
    ToolRun r = vcache(m_tmp.path(), QStringList{"fetch", "--dir", dir} + urls);
    QVERIFY2(r.code == 0, qPrintable(r.out));
    for (const QString& rel : rels)
        QVERIFY2(r.out.contains(" -> " + dir + "/vs1/" + rel + "\n"), qPrintable(r.out));

    r = vcache(m_tmp.path(), {"list", "--dir", dir});
    QCOMPARE(r.code, 0);
    const QString digest = md5Base64(readFile(media(LargeVideo)));
    // The list line is tab-separated: size in bytes, digest, regions present out of expected, and
    // ok.
    QVERIFY2(r.out.contains(QStringLiteral("vs1/%1\t%2 B\tdigest %3\tregions 3/3\tok\n")
                                .arg(LargeVideo).arg(QFileInfo(media(LargeVideo)).size()).arg(digest)),
             qPrintable(r.out));
    // The summary counts all three fetched files.
    QVERIFY(r.out.endsWith(QLatin1String("3 file(s)\n")));

    const QString host = QStringLiteral("http://127.0.0.1:%1/").arg(m_server.port());
    r = vcache(m_tmp.path(), {"verify", "--dir", dir, "--host", host});
    QCOMPARE(r.code, 0);
    // All three cached digests match the server's.
    QCOMPARE(r.out.count(QStringLiteral("digest matches the server's")), 3);

    for (const QString& rel : {LargeVideo, TinyVideo}) {
        // The output path is relative to the working directory, so it is read back through m_tmp.
        const QString out = QStringLiteral("tool/") + QFileInfo(rel).fileName();
        r = vcache(m_tmp.path(), {"extract", dir + "/vs1/" + rel, out});
        QCOMPARE(r.code, 0);
        QVERIFY(readFile(m_tmp.filePath(out)) == readFile(media(rel)));
    }

    // The server's file changes: verify names that file and fails.
    QVERIFY(writeFile(media(changing), readFile(media(TinyVideo)) + "new"));
    r = vcache(m_tmp.path(), {"verify", "--dir", dir, "--host", host});
    // Exit code 1, one BAD line for the changed file, and the other two still match.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains("BAD    " + dir + "/vs1/" + changing + ": digest differs from the server's"), qPrintable(r.out));
    QCOMPARE(r.out.count(QStringLiteral("digest matches the server's")), 2);
}

void TstPlayerRefServer::serverVideoPlays_data()
{
    QTest::addColumn<bool>("vlc");
    QTest::addColumn<QString>("rel");
    QTest::addColumn<QSize>("frame");
    // The generated tiny video decodes at 160x90.
    QTest::newRow("cached player, generated video") << false << TinyVideo << QSize(160, 90);
    QTest::newRow("cached player, large video") << false << LargeVideo << QSize(320, 240);
    QTest::newRow("second player, generated video") << true << TinyVideo << QSize(160, 90);
    QTest::newRow("second player, large video") << true << LargeVideo << QSize(320, 240);
    // The padded-picture rows check that the whole picture is shown, through bandAtBottom.
    QTest::newRow("cached player, padded picture") << false << BandVideo << QSize(640, 360);
    QTest::newRow("second player, padded picture") << true << BandVideo << QSize(640, 360);
}

namespace {
// The whole picture is shown, neither cut nor stretched: the band fills the bottom 16 lines only.
bool bandAtBottom(const QImage& img)
{
    // Loose thresholds tolerate colour shifts from decoding and conversion.
    auto red = [](const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
    auto white = [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
    const int x = img.width() / 2;
    // For a height of 360, rows 357 and 347 lie inside the 16-line band, while row 339 just above
    // it and the middle row 180 must be white. Cropping or stretching moves the band and breaks
    // one of these.
    return red(img.pixelColor(x, img.height() - 3)) && red(img.pixelColor(x, img.height() - 13))
        && white(img.pixelColor(x, img.height() - 21)) && white(img.pixelColor(x, img.height() / 2));
}
} // namespace

void TstPlayerRefServer::serverVideoPlays()
{
    QFETCH(bool, vlc);
    QFETCH(QString, rel);
    QFETCH(QSize, frame);
    if (vlc) {
        MxVlcPlayer player;
        MxVlcVideoOutput output;
        output.setSource(&player);
        player.setUrl(http(rel));
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(player.state(), int(MxVlcPlayer::Playing), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(player.time() > 300, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(output.frameCount() > 2, 5000);
        QCOMPARE(output.frameSize(), frame);
        if (rel == BandVideo)
            QVERIFY(bandAtBottom(output.currentFrame()));
        // The 2 s or 3 s video must reach the Ended state.
        QTRY_COMPARE_WITH_TIMEOUT(player.state(), int(MxVlcPlayer::Ended), 10000);
    } else {
        MxAVMediaPlayer player;
        MxAVVideoOutput output;
        output.setSource(&player);
        QSignalSpy stopped(&player, &MxAVMediaPlayer::stopped);
        player.setSource(QUrl(mxpb(rel)));
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 300, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(output.frameCount() > 2, 5000);
        QCOMPARE(output.frameSize(), frame);
        if (rel == BandVideo)
            QVERIFY(bandAtBottom(output.currentFrame()));
        // A single stopped signal marks the end of the media.
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 10000);
        QCOMPARE(player.status(), MxAVMediaPlayer::EndOfMedia);
    }
}

void TstPlayerRefServer::componentPlays_data()
{
    QTest::addColumn<bool>("cached");
    QTest::addColumn<bool>("undecodable");   // a sound cache file whose content is not a video
    QTest::newRow("nothing cached: online") << false << false;
    QTest::newRow("cached: the cache file") << true << false;
    QTest::newRow("cached but unplayable: online") << true << true;
}

void TstPlayerRefServer::componentPlays()
{
    QFETCH(bool, cached);
    QFETCH(bool, undecodable);
    QScopedPointer<QObject> page(m_host.create("import QtQuick 2.15\nimport Themes 1.0\nTSYVideoPlayerMain { }\n"));
    QVERIFY(page);
    // Each row gets its own cache root, so cached files never leak between rows.
    const QString root = m_tmp.filePath(QStringLiteral("component-%1-%2").arg(cached).arg(undecodable));
    MxQmlGlobalVar::instance()->setVideoCachePath(root);
    MxQmlGlobalVar::instance()->userInfo()->setVideoCache(1);
    const QString cache = MxQmlGlobalVar::instance()->getVideoCachePath();
    const QString local = cache + "/vs1/" + LargeVideo;
    if (cached) {
        // The cached file lands at the exact path the page will look for.
        QCOMPARE(cacheFromServer(cache, LargeVideo), local);
        if (undecodable) {
            // Header and digest stay right; the video bytes become noise.
            TSYVideoCacheFile f;
            QVERIFY(f.initCipher());
            const qint64 size = QFileInfo(media(LargeVideo)).size();
            // The file is recreated at the same path, with the correct digest and size but data
            // that does not decode.
            QCOMPARE(f.create(local, md5Base64(readFile(media(LargeVideo))), size), TSYVideoCacheFile::NoError);
            QCOMPARE(f.append(QByteArray(int(size), 'z')), TSYVideoCacheFile::NoError);
            QCOMPARE(f.finish(), TSYVideoCacheFile::NoError);
        }
    }
    auto* player = page->property("mediaPlayer").value<MxAVMediaPlayer*>();
    auto* native = page->property("nativePlayer").value<TSYVideoPlayer*>();
    QVERIFY(player && native);

    const QString url = mxpb(LargeVideo);
    page->setProperty("source", QUrl(url));
    QMetaObject::invokeMethod(page.data(), "play");
    const bool fromCache = cached && !undecodable;
    const QUrl expected(fromCache ? QStringLiteral("mxfs://") + local : url);
    QTRY_COMPARE_WITH_TIMEOUT(player->source(), expected, 15000);
    QTRY_VERIFY2_WITH_TIMEOUT(player->position() > 500,
                              qPrintable(QStringLiteral("status %1 state %2 error %3")
                                             .arg(player->status()).arg(player->playbackState()).arg(player->errorString())),
                              15000);
    // videoType is 2 when playing from the cache and 1 when playing online.
    QCOMPARE(native->videoType(), fromCache ? 2 : 1);
    // A usable cache file is kept, and an unplayable one is removed.
    QCOMPARE(QFile::exists(local), fromCache);
    // The page must not be caching once playback is running.
    QVERIFY(!page->property("caching").toBool());
}

QTEST_MAIN(TstPlayerRefServer)
#include "tst_player_refserver.moc"
