// Both media back ends and the player components playing real (generated) video on an X display.

#include "PlayerComponentHost.h"
#include "TestHttpFixture.h"

#include "app/MxQmlGlobalVar.h"
#include "app/UserInfo.h"
#include "db/MainDBContext.h"
#include "app/QmlTypeRegistry.h"
#include "player/TSYVLCVideoPlayer.h"
#include "player/TSYVideoCacheFile.h"
#include "player/TSYVideoCacheLoader.h"
#include "player/TSYVideoPlayer.h"
#include "player/qtav/MxAVMediaPlayer.h"
#include "player/qtav/MxAVVideoOutput.h"
#include "player/vlc/MxVlcInstance.h"
#include "player/vlc/MxVlcPlayer.h"
#include "player/vlc/MxVlcVideoOutput.h"
#include "quick/MxQuickWindow.h"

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
// Generates a small and a large test video with ffmpeg, serves both from a local HTTP fixture, and
// caches the large one once through the cache loader so later tests can reuse m_cachedLarge. The
// tests drive the in-process back end (MxAVMediaPlayer feeding MxAVVideoOutput) over a local file,
// an mxpb stream and an mxfs cache address, and the VLC back end over a local path and http,
// checking position, duration, frame size and state changes. fullScreenWindow moves an item into a
// full-screen window and back for both native players. The last two tests load QML pages through
// m_host and drive them with key clicks. Every test relies on the files, fixture routes and
// registered types that initTestCase leaves behind.
bool ffmpeg(const QStringList& args)
{
    QProcess p;
    // The fixed flags hide the banner, log only errors, and overwrite with -y, so a rerun over an
    // existing file never stops at a prompt.
    p.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    // Success needs the process to finish within two minutes, exit normally and return 0. A
    // program that cannot start also fails, because waitForFinished returns false for it.
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array instead of an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TstPlayerMedia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void avPlays_data();
    void avPlays();
    void avSeekLands();
    void avEndAndLoop();
    void avBrokenCacheFileIsInvalid();

    void vlcPlays_data();
    void vlcPlays();
    void vlcSeekEndAndRestart();

    void fullScreenWindow_data();
    void fullScreenWindow();

    void componentFallsBackOnlineFromBrokenCache();
    void vlcComponentPlaysAndLoops();

private:
    // Builds the same layout that initTestCase gives the loader: m_cacheRoot, then tsy_xy_vcache,
    // then the relative path.
    QString cacheOf(const QString& rel) const { return m_cacheRoot + "/tsy_xy_vcache/" + rel; }

    QTemporaryDir m_tmp;
    TestHttpFixture m_http;
    QNetworkAccessManager m_nam;
    QString m_small;      // 3 s, 160x120
    QString m_large;      // over 2 MiB, so its cache file has three enciphered regions
    // Local path of the cache file that initTestCase wrote for /v/large.mp4. The mxfs rows and the
    // broken-file test read it.
    QString m_cachedLarge;
    // Cache root. The loader writes below its tsy_xy_vcache subdirectory, and the QML page test
    // points the global video cache path at this root.
    QString m_cacheRoot;
    // Declared after m_tmp, so the temporary directory already exists when its path is passed
    // here.
    PlayerComponentHost m_host{m_tmp.path()};
};

void TstPlayerMedia::initTestCase()
{
    // Frame grabbing and full-screen windows need the xcb platform, so any other platform fails
    // here at once.
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X display of xvfb-run");
    QVERIFY(m_tmp.isValid());
    m_small = m_tmp.filePath(QStringLiteral("small.mp4"));
    m_large = m_tmp.filePath(QStringLiteral("large.mp4"));
    // Makes 3 s at 10 fps of a 160x120 test pattern, with a sine tone as AAC audio.
    QVERIFY(ffmpeg({"-f", "lavfi", "-i", "testsrc=duration=3:size=160x120:rate=10", "-f", "lavfi", "-i",
                    "sine=duration=3", "-c:v", "libx264", "-c:a", "aac", "-pix_fmt", "yuv420p", m_small}));
    // Lossless coding (-qp 0) of noise that changes every frame keeps 30 frames of 320x240 large
    // enough to pass the 2 MiB check below.
    QVERIFY(ffmpeg({"-f", "lavfi", "-i", "testsrc=duration=3:size=320x240:rate=10", "-vf", "noise=alls=60:allf=t",
                    "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0", "-pix_fmt", "yuv420p", m_large}));
    const QByteArray large = readFile(m_large);
    // The actual size is printed when the check fails.
    QVERIFY2(large.size() > 2 * 1024 * 1024, QByteArray::number(large.size()).constData());
    m_http.put("/v/small.mp4", readFile(m_small), "c21hbGw=");
    m_http.put("/v/large.mp4", large, "bGFyZ2U=");

    // Dummy audio output and quiet logging let libVLC play on a machine with no sound device.
    MxVlcInstance::setExtraArguments({QStringLiteral("--aout=adummy"), QStringLiteral("--quiet")});
    QmlTypeRegistry::registerAll();

    // The large video in the cache, fetched the way the player does it.
    m_cacheRoot = m_tmp.filePath(QStringLiteral("cacheroot"));
    TSYVideoCacheLoader loader(&m_nam);
    loader.setCacheDir(m_cacheRoot + "/tsy_xy_vcache");
    // The spy is attached before download starts, so an early finished signal is still counted.
    QSignalSpy done(&loader, &TSYVideoCacheLoader::finished);
    loader.download(m_http.base() + "/v/large.mp4");
    QVERIFY(done.wait(30000));
    // The finished signal carries a result code, 0 on success, and then the local path of the
    // cache file.
    QCOMPARE(done.at(0).at(0).toInt(), 0);
    m_cachedLarge = done.at(0).at(1).toString();
    TSYVideoCacheFile f;
    QCOMPARE(f.open(m_cachedLarge), TSYVideoCacheFile::NoError);
    QCOMPARE(int(f.header().regionCount), 3);
}

void TstPlayerMedia::cleanupTestCase()
{
    // Closes the main database context so that no handle outlives the run.
    MainDBContext::close();
}

void TstPlayerMedia::avPlays_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QSize>("frame");
    QTest::newRow("local file") << QUrl::fromLocalFile(m_small).toString() << QSize(160, 120);
    QTest::newRow("mxpb streamed") << QString(m_http.base()).replace("http://", "mxpb://") + "/v/small.mp4" << QSize(160, 120);
    // This is the cache file of the large video, so this row expects 320x240 frames.
    QTest::newRow("mxfs cache file") << TSYVideoCacheLoader::cacheAddress(m_cachedLarge) << QSize(320, 240);
}

void TstPlayerMedia::avPlays()
{
    QFETCH(QString, source);
    QFETCH(QSize, frame);
    MxAVMediaPlayer player;
    MxAVVideoOutput output;
    // Linking the output to the player is what makes frames reach the output; source() confirms
    // the link.
    output.setSource(&player);
    QCOMPARE(output.source(), &player);
    QSignalSpy playing(&player, &MxAVMediaPlayer::playing);
    player.setSource(QUrl(source));
    player.play();
    // More than 0.8 s of position shows that decoding is running, not just that the file opened.
    // The 15 s limit leaves room for slow reads over HTTP or from the cache.
    QTRY_VERIFY_WITH_TIMEOUT(player.position() > 800, 15000);
    QCOMPARE(player.playbackState(), MxAVMediaPlayer::PlayingState);
    QVERIFY(playing.count() >= 1);
    // The duration must be within 300 ms of the generated 3 s, and it is printed when the check
    // fails.
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(player.duration() - 3000) < 300, qPrintable(QString::number(player.duration())), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(output.frameCount() > 3, 5000);
    QCOMPARE(output.frameSize(), frame);
    // The test pattern is not a black picture.
    const QImage img = output.currentFrame();
    QVERIFY(img.pixelColor(img.width() / 2, img.height() / 2) != QColor(Qt::black)
            || img.pixelColor(5, 5) != QColor(Qt::black));
    player.stop();
    // Stop is checked right after the call, with no waiting.
    QCOMPARE(player.playbackState(), MxAVMediaPlayer::StoppedState);
}

void TstPlayerMedia::avSeekLands()
{
    MxAVMediaPlayer player;
    player.setSource(QUrl(TSYVideoCacheLoader::cacheAddress(m_cachedLarge)));
    player.play();
    // Waits for both running playback and isSeekable before it seeks.
    QTRY_VERIFY_WITH_TIMEOUT(player.position() > 100 && player.isSeekable(), 15000);
    player.seek(2200);
    QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 2200, 5000);
    // The upper bound is below the 3 s length, so a seek that jumps to the end fails.
    QVERIFY(player.position() < 3000);
    // Back to the start as well.
    player.seek(0);
    // The bound is 1500 ms rather than a tight one, because playback keeps advancing after the
    // seek lands.
    QTRY_VERIFY_WITH_TIMEOUT(player.position() < 1500, 5000);
}

void TstPlayerMedia::avEndAndLoop()
{
    MxAVMediaPlayer player;
    player.setSource(QUrl::fromLocalFile(m_small));
    // With two loops the media plays twice. Here that means about 2.0 to 3.0 s on the first pass,
    // because of the seek below, and 0 to 3.0 s on the second.
    player.setLoops(2);
    QSignalSpy stopped(&player, &MxAVMediaPlayer::stopped);
    qint64 maxPos = 0;
    bool restarted = false;
    // A drop below 1 s after the maximum has passed 2.5 s marks the restart. The check runs before
    // maxPos is updated, so the drop is compared with the old maximum.
    connect(&player, &MxAVMediaPlayer::positionChanged, &player, [&]() {
        if (maxPos > 2500 && player.position() < 1000)
            restarted = true;
        maxPos = qMax(maxPos, player.position());
    });
    player.play();
    player.seek(2000);
    // First pass ends and starts again without a stop; the second pass ends for good.
    QTRY_VERIFY_WITH_TIMEOUT(restarted, 15000);
    // No stopped signal may fire at the loop point, and the state must stay PlayingState.
    QCOMPARE(stopped.count(), 0);
    QCOMPARE(player.playbackState(), MxAVMediaPlayer::PlayingState);
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 15000);
    // After the last pass the status is EndOfMedia and the state is Stopped.
    QCOMPARE(player.status(), MxAVMediaPlayer::EndOfMedia);
    QCOMPARE(player.playbackState(), MxAVMediaPlayer::StoppedState);
}

void TstPlayerMedia::avBrokenCacheFileIsInvalid()
{
    const QString broken = m_tmp.filePath(QStringLiteral("broken.mp4"));
    QByteArray raw = readFile(m_cachedLarge);
    raw[73] = 0;   // data start no longer 4096
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(raw);
    f.close();
    MxAVMediaPlayer player;
    player.setSource(QUrl(TSYVideoCacheLoader::cacheAddress(broken)));
    player.play();
    // play reports the failure at once, so status, error and state are checked with no waiting.
    QCOMPARE(player.status(), MxAVMediaPlayer::InvalidMedia);
    QCOMPARE(player.error(), MxAVMediaPlayer::ResourceError);
    QCOMPARE(player.playbackState(), MxAVMediaPlayer::StoppedState);
}

void TstPlayerMedia::vlcPlays_data()
{
    QTest::addColumn<QString>("url");
    // A plain filesystem path, not a file URL, is given to setUrl here.
    QTest::newRow("local path") << m_small;
    QTest::newRow("http") << m_http.base() + "/v/small.mp4";
}

void TstPlayerMedia::vlcPlays()
{
    QFETCH(QString, url);
    MxVlcPlayer player;
    MxVlcVideoOutput output;
    output.setSource(&player);
    // state() returns an int, so the enum is cast to int for the comparison.
    QCOMPARE(player.state(), int(MxVlcPlayer::Idle));
    player.setUrl(url);
    player.play();
    QTRY_COMPARE_WITH_TIMEOUT(player.state(), int(MxVlcPlayer::Playing), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(player.time() > 500, 10000);
    // length is read only once time has passed 500 ms, so the length is known by then.
    QVERIFY(qAbs(player.length() - 3000) < 300);
    // position is a fraction of the length. For example, 500 ms of 3000 ms is about 0.17, which is
    // above 0.1.
    QVERIFY(player.position() > 0.1f);
    QTRY_VERIFY_WITH_TIMEOUT(output.frameCount() > 3, 5000);
    QCOMPARE(output.frameSize(), QSize(160, 120));
    player.pause();
    // Pause and stop take effect later, so each state is polled.
    QTRY_COMPARE_WITH_TIMEOUT(player.state(), int(MxVlcPlayer::Paused), 5000);
    player.stop();
    QTRY_COMPARE_WITH_TIMEOUT(player.state(), int(MxVlcPlayer::Stopped), 5000);
}

void TstPlayerMedia::vlcSeekEndAndRestart()
{
    MxVlcPlayer player;
    player.setUrl(m_small);
    player.play();
    // A known length and seekable are both needed before setTime can land.
    QTRY_VERIFY_WITH_TIMEOUT(player.state() == MxVlcPlayer::Playing && player.length() > 0 && player.seekable(), 15000);
    player.setTime(2000);
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 2000, 5000);
    // Playing from 2 s, the 3 s input ends after about 1 s of play.
    QTRY_COMPARE_WITH_TIMEOUT(player.state(), int(MxVlcPlayer::Ended), 10000);
    // An ended input starts again from the beginning.
    player.play();
    QTRY_COMPARE_WITH_TIMEOUT(player.state(), int(MxVlcPlayer::Playing), 10000);
    // A time above 0 shows that playback resumed. A time below 1500 shows that it started again
    // from the beginning rather than staying at the end.
    QTRY_VERIFY_WITH_TIMEOUT(player.time() > 0 && player.time() < 1500, 5000);
}

void TstPlayerMedia::fullScreenWindow_data()
{
    QTest::addColumn<bool>("vlc");
    // false selects TSYVideoPlayer and true selects TSYVLCVideoPlayer.
    QTest::newRow("cached player") << false;
    QTest::newRow("second player") << true;
}

void TstPlayerMedia::fullScreenWindow()
{
    QFETCH(bool, vlc);
    QQuickWindow host;
    host.resize(400, 300);
    host.show();
    QQuickItem page(host.contentItem());
    // page owns item. Its parent, position and size are what closeFullScreen must restore.
    auto* item = new QQuickItem(&page);
    item->setPosition(QPointF(10, 20));
    item->setSize(QSizeF(200, 100));

    // Both types are held as QObject, and every call goes through the meta-object, so one code
    // path tests both.
    QScopedPointer<QObject> native(vlc ? static_cast<QObject*>(new TSYVLCVideoPlayer)
                                       : static_cast<QObject*>(new TSYVideoPlayer));
    const QString tag = native->property("tag").toString();
    QCOMPARE(tag, vlc ? QStringLiteral("TSYVLCVideoPlayer_FSWND") : QStringLiteral("TSYVideoPlayer_FSWND"));
    // fullScreen is invoked by name. r stays false if the invocation fails.
    auto fullScreen = [&](QQuickItem* p) {
        bool r = false;
        QMetaObject::invokeMethod(native.data(), "fullScreen", Q_RETURN_ARG(bool, r), Q_ARG(QQuickItem*, p));
        return r;
    };
    // The count of top-level windows proves that repeated calls add only one window.
    const int windowsBefore = QGuiApplication::topLevelWindows().size();
    QVERIFY(fullScreen(item));
    // Going full screen reparents the item into a content item named after the player's tag, which
    // sits in an MxQuickWindow.
    QQuickItem* content = item->parentItem();
    QVERIFY(content && content != &page);
    QCOMPARE(content->objectName(), tag);
    auto* wnd = qobject_cast<MxQuickWindow*>(content->window());
    QVERIFY(wnd);
    QCOMPARE(wnd->modality(), Qt::ApplicationModal);
    QVERIFY(wnd->flags() & Qt::FramelessWindowHint);
    // The window-system state arrives later, so it is polled.
    QTRY_COMPARE(wnd->windowState(), Qt::WindowFullScreen);
    // A second call keeps the one window.
    QVERIFY(fullScreen(item));
    QCOMPARE(item->parentItem(), content);
    QCOMPARE(QGuiApplication::topLevelWindows().size(), windowsBefore + 1);

    // The QPointer turns null once the window is deleted, and the later QTRY waits for that.
    QPointer<MxQuickWindow> guard(wnd);
    QMetaObject::invokeMethod(native.data(), "closeFullScreen");
    // Parent, position and size are restored during the call. Only the window's deletion is waited
    // for.
    QCOMPARE(item->parentItem(), &page);
    QCOMPARE(item->position(), QPointF(10, 20));
    QCOMPARE(item->size(), QSizeF(200, 100));
    QTRY_VERIFY(guard.isNull());
    // And again after closing.
    QVERIFY(fullScreen(item));
    QVERIFY(item->parentItem() != &page);
    // Destroying the player also returns the item to its page.
    native.reset();
    QCOMPARE(item->parentItem(), &page);
}

void TstPlayerMedia::componentFallsBackOnlineFromBrokenCache()
{
    // The cache holds a file for the address whose header and digest are right but whose video is
    // not a video: the check says "cached", the player cannot play it, the page plays online.
    const QByteArray video = readFile(m_small);
    // The same bytes as the small video are served online under a separate address.
    m_http.put("/v/bad.mp4", video, "YmFk");
    QVERIFY(QDir().mkpath(cacheOf(QStringLiteral("v"))));
    {
        TSYVideoCacheFile f;
        // The cipher is set up before create.
        QVERIFY(f.initCipher());
        // The digest passed here is the one the fixture serves for /v/bad.mp4, so the cache check
        // accepts the file.
        QCOMPARE(f.create(cacheOf(QStringLiteral("v/bad.mp4")), QStringLiteral("YmFk"), video.size()),
                 TSYVideoCacheFile::NoError);
        // The data has the video's length but is all 'z', so the header stays consistent while
        // nothing can decode.
        QCOMPARE(f.append(QByteArray(video.size(), 'z')), TSYVideoCacheFile::NoError);
        QCOMPARE(f.finish(), TSYVideoCacheFile::NoError);
    }
    QScopedPointer<QObject> page(m_host.create("import QtQuick 2.15\nimport Themes 1.0\nTSYVideoPlayerMain { }\n"));
    QVERIFY(page);
    // The cache settings are applied after the page is created and point at the root that cacheOf
    // uses.
    MxQmlGlobalVar::instance()->setVideoCachePath(m_cacheRoot);
    MxQmlGlobalVar::instance()->userInfo()->setVideoCache(1);
    auto* player = page->property("mediaPlayer").value<MxAVMediaPlayer*>();
    auto* native = page->property("nativePlayer").value<TSYVideoPlayer*>();
    QVERIFY(player && native);

    const QString url = QString(m_http.base()).replace("http://", "mxpb://") + "/v/bad.mp4";
    page->setProperty("source", QUrl(url));
    // Setting the source alone must raise waitingNotify, before play is asked for.
    QVERIFY(page->property("waitingNotify").toBool());
    QMetaObject::invokeMethod(page.data(), "play");
    // After playing the cache file fails, the file is removed, and the source then switches to the
    // online mxpb address.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(cacheOf(QStringLiteral("v/bad.mp4"))), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(player->source(), QUrl(url), 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(player->position() > 500,
                              qPrintable(QStringLiteral("status %1 state %2 error %3")
                                             .arg(player->status()).arg(player->playbackState()).arg(player->errorString())),
                              15000);
    // videoType 1 marks online playback, as against 2 for the cache in componentPlays.
    QCOMPARE(native->videoType(), 1);

    // Keys: Right seeks forward while playing, never past the end; Space pauses.
    auto* item = qobject_cast<QQuickItem*>(page.data());
    item->forceActiveFocus();
    const qint64 before = player->position();
    QTest::keyClick(m_host.window(), Qt::Key_Right);
    // Right seeks 1 s forward, but never past 2.9 s. For example, from 1200 ms the target is 2200
    // ms, and from 2500 ms it is 2900 ms. Reaching the end also passes.
    QTRY_VERIFY_WITH_TIMEOUT(player->position() >= qMin<qint64>(before + 1000, 2900) || player->status() == MxAVMediaPlayer::EndOfMedia, 5000);
    QTest::keyClick(m_host.window(), Qt::Key_Up);
    QCOMPARE(player->volume(), 0.9);
    QTest::keyClick(m_host.window(), Qt::Key_Up);
    QCOMPARE(player->volume(), 1.0);
    QTest::keyClick(m_host.window(), Qt::Key_Delete);
    // Delete mutes the player without changing the volume checked above.
    QVERIFY(player->isMuted());
}

void TstPlayerMedia::vlcComponentPlaysAndLoops()
{
    QScopedPointer<QObject> page(m_host.create("import QtQuick 2.15\nimport Themes 1.0\nTSYVLCVideoPlayer { }\n"));
    QVERIFY(page);
    auto* vlc = page->property("vlcPlayer").value<MxVlcPlayer*>();
    QVERIFY(vlc);
    // With playType 2 the page must loop, as the restart check below requires.
    page->setProperty("playType", 2);
    page->setProperty("source", QUrl(m_http.base() + "/v/small.mp4"));
    QMetaObject::invokeMethod(page.data(), "play");
    QTRY_COMPARE_WITH_TIMEOUT(vlc->state(), int(MxVlcPlayer::Playing), 15000);
    // A time above 2 s is near the 3 s end, so a later small time shows a restart, not a slow
    // start.
    QTRY_VERIFY_WITH_TIMEOUT(vlc->time() > 2000, 10000);
    // Endless: the end starts it again.
    QTRY_VERIFY_WITH_TIMEOUT(vlc->state() == MxVlcPlayer::Playing && vlc->time() > 0 && vlc->time() < 1500, 15000);

    // Keys: Down lowers the volume by 20, Delete toggles between 0 and 100.
    auto* item = qobject_cast<QQuickItem*>(page.data());
    item->forceActiveFocus();
    QTest::keyClick(m_host.window(), Qt::Key_Down);
    // Starting from 80, one Down gives 60.
    QCOMPARE(vlc->volume(), 60);
    QTest::keyClick(m_host.window(), Qt::Key_Delete);
    QCOMPARE(vlc->volume(), 0);
    QTest::keyClick(m_host.window(), Qt::Key_Delete);
    // The second Delete sets 100, not the 60 that was set before muting.
    QCOMPARE(vlc->volume(), 100);

    // A new source while playing waits for the stop, then plays when asked.
    page->setProperty("source", QUrl(m_http.base() + "/v/large.mp4"));
    QMetaObject::invokeMethod(page.data(), "play");
    // The url changes only after the current playback stops.
    QTRY_COMPARE_WITH_TIMEOUT(vlc->url(), m_http.base() + "/v/large.mp4", 10000);
    QTRY_COMPARE_WITH_TIMEOUT(vlc->state(), int(MxVlcPlayer::Playing), 15000);
}

QTEST_MAIN(TstPlayerMedia)
#include "tst_player_media.moc"
