// The message box and the small dialogs: size texts, cache migration, contact link, icons.
#include "app/MxQmlGlobalVar.h"
#include "app/QmlTypeRegistry.h"
#include "db/MainDBContext.h"
#include "windows/WndAbout.h"
#include "windows/WndContract.h"
#include "windows/WndModifyPWD.h"
#include "windows/WndMsgDialog.h"
#include "windows/WndVideoCacheSetting.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Creates any missing parent folders first, so callers can pass nested relative paths such as
// "v/x/b.mp4". The file is filled with 'v' bytes, and only its size is checked later. A failed
// open records a test failure and returns from this helper only, so the calling test keeps
// running.
void writeFile(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(int(bytes), 'v'));
}

// Returns an empty array when the file cannot be opened, so a size comparison against an expected
// non-zero length also fails for a missing file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
private:
    // Temporary application folder that is exported as TSY_APP_DIR and used to open the main
    // database. It belongs to the test object, so it outlives every test case.
    QTemporaryDir m_appDir;
    // Created once in initTestCase with this test as parent. setCachePath uses it to set and read
    // the video cache path.
    MxQmlGlobalVar *m_global = nullptr;

private slots:
    // Runs once before every other slot. It selects the software scene graph backend so the QML
    // windows opened later render with it, and it creates the global object before the QML types
    // are registered.
    void initTestCase()
    {
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        qputenv("TSY_APP_DIR", m_appDir.path().toUtf8());
        QVERIFY(MainDBContext::open(m_appDir.path()));
        m_global = MxQmlGlobalVar::create(MainDBContext::instance(), this);
        QVERIFY(m_global);
        QmlTypeRegistry::registerGlobalObject();
        QmlTypeRegistry::registerAll();
    }

    // A value of -1 stands for a size still being worked out. Exactly 1024 stays in MiB, and
    // anything above is shown in whole GiB rounded to nearest: 1025/1024 ≈ 1.001 gives 1,
    // 1434/1024 ≈ 1.40 gives 1, and 1536/1024 = 1.5 gives 2.
    void cacheSizeText_data()
    {
        QTest::addColumn<qint64>("mib");
        QTest::addColumn<QString>("expected");
        QTest::newRow("computing") << qint64(-1) << QStringLiteral("计算中...");
        QTest::newRow("empty") << qint64(0) << QStringLiteral("0 MiB");
        QTest::newRow("exactly 1024 stays MiB") << qint64(1024) << QStringLiteral("1024 MiB");
        QTest::newRow("just over rounds to 1 GiB") << qint64(1025) << QStringLiteral("1 GiB");
        QTest::newRow("1.5 GiB rounds up") << qint64(1536) << QStringLiteral("2 GiB");
        QTest::newRow("1.4 GiB rounds down") << qint64(1434) << QStringLiteral("1 GiB");
    }

    void cacheSizeText()
    {
        QFETCH(qint64, mib);
        QFETCH(QString, expected);
        QCOMPARE(WndVideoCacheSetting::cacheSizeText(mib), expected);
    }

    // The rows pin the colour bands at their edges. 0 and 1024 MiB are red "low", and 1025 MiB is
    // yellow at 1 GiB. 7578 MiB (≈7.40 GiB) shows 7 in yellow, while 7680 MiB (7.5 GiB) shows 8 in
    // green, so the band changes between those two values.
    void diskSizeText_data()
    {
        QTest::addColumn<qint64>("mib");
        QTest::addColumn<QString>("expected");
        QTest::newRow("computing") << qint64(-1) << QStringLiteral("计算中...");
        QTest::newRow("low") << qint64(1024) << QStringLiteral("<span style='color: red;'>1024 MiB（低）</span>");
        QTest::newRow("nothing free") << qint64(0) << QStringLiteral("<span style='color: red;'>0 MiB（低）</span>");
        QTest::newRow("7.4 GiB is 7, good") << qint64(7578)
                                            << QStringLiteral("<span style='color: yellow;'>7 GiB（良）</span>");
        QTest::newRow("7.5 GiB rounds to 8, best") << qint64(7680)
                                                   << QStringLiteral("<span style='color: green;'>8 GiB（优）</span>");
        QTest::newRow("exactly 8 GiB") << qint64(8192) << QStringLiteral("<span style='color: green;'>8 GiB（优）</span>");
        QTest::newRow("just over 1 GiB") << qint64(1025) << QStringLiteral("<span style='color: yellow;'>1 GiB（良）</span>");
    }

    void diskSizeText()
    {
        QFETCH(qint64, mib);
        QFETCH(QString, expected);
        QCOMPARE(WndVideoCacheSetting::diskSizeText(mib), expected);
    }

    void moveCache_data()
    {
        // Each case: files in the source (relative path -> size), an optional file already at the
        // destination, the expected result and what stays in the source.
        QTest::addColumn<QStringList>("files");
        // Relative path of a file written to the destination before the move; empty means none.
        QTest::addColumn<QString>("existingAtDestination");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("leftInSource");
        // A hidden dot-file and folders two levels deep must move like plain files. In the third
        // row the pre-existing destination file is kept, the move reports false, and the clashing
        // source copy stays behind.
        QTest::newRow("files and folders") << QStringList{"a.mp4", "v/x/b.mp4", "v/c.mp4", ".hidden"} << QString()
                                           << true << QStringList{};
        QTest::newRow("empty source") << QStringList{} << QString() << true << QStringList{};
        QTest::newRow("existing file kept") << QStringList{"a.mp4", "v/b.mp4"} << QStringLiteral("v/b.mp4") << false
                                            << QStringList{"v/b.mp4"};
    }

    // Each file is 10 bytes plus its name length, so "a.mp4" is 15 bytes and "v/x/b.mp4" is 19.
    // The pre-pinned destination file is 3 bytes, so a replacement would show up as a size change.
    // The destination lies under "new/deep", which does not exist yet, so moveCache must create
    // the missing parents.
    void moveCache()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, existingAtDestination);
        QFETCH(bool, ok);
        QFETCH(QStringList, leftInSource);
        QTemporaryDir tmp;
        const QString src = tmp.filePath(QStringLiteral("old/tsy_xy_vcache"));
        const QString dst = tmp.filePath(QStringLiteral("new/deep/tsy_xy_vcache"));
        QDir().mkpath(src);
        for (const QString &f : files)
            writeFile(src + QLatin1Char('/') + f, 10 + f.size());
        if (!existingAtDestination.isEmpty())
            writeFile(dst + QLatin1Char('/') + existingAtDestination, 3);

        // The return value reports whether every file moved; a file left behind makes it false.
        QCOMPARE(WndVideoCacheSetting::moveCache(src, dst), ok);
        for (const QString &f : files) {
            const bool left = leftInSource.contains(f);
            QCOMPARE(QFile::exists(src + QLatin1Char('/') + f), left);
            if (!left)
                QCOMPARE(readFile(dst + QLatin1Char('/') + f).size(), 10 + f.size());
        }
        if (!existingAtDestination.isEmpty())
            QCOMPARE(readFile(dst + QLatin1Char('/') + existingAtDestination).size(), 3); // not replaced
        // The source goes only when everything left it.
        QCOMPARE(QFileInfo::exists(src), !leftInSource.isEmpty());
    }

    // The destination lies inside the source. With src/sub/tsy_xy_vcache as target, src/a.mp4 must
    // land at src/sub/tsy_xy_vcache/a.mp4, and src/sub/b.mp4 at src/sub/tsy_xy_vcache/sub/b.mp4.
    // The move still reports success.
    void moveCacheIntoItself()
    {
        QTemporaryDir tmp;
        const QString src = tmp.filePath(QStringLiteral("c/tsy_xy_vcache"));
        const QString dst = src + QStringLiteral("/sub/tsy_xy_vcache");
        writeFile(src + QStringLiteral("/a.mp4"), 5);
        writeFile(src + QStringLiteral("/sub/b.mp4"), 6);
        QVERIFY(WndVideoCacheSetting::moveCache(src, dst));
        QCOMPARE(readFile(dst + QStringLiteral("/a.mp4")).size(), 5);
        QCOMPARE(readFile(dst + QStringLiteral("/sub/b.mp4")).size(), 6);
        QVERIFY(!QFile::exists(src + QStringLiteral("/a.mp4")));
    }

    // The move must fail without touching the source: a.mp4 stays where it was.
    void moveCacheToUnwritableTarget()
    {
        QTemporaryDir tmp;
        const QString src = tmp.filePath(QStringLiteral("old"));
        writeFile(src + QStringLiteral("/a.mp4"), 5);
        // A folder below a regular file cannot be made, whoever runs the test.
        writeFile(tmp.filePath(QStringLiteral("plainfile")), 1);
        QVERIFY(!WndVideoCacheSetting::moveCache(src, tmp.filePath(QStringLiteral("plainfile/cache"))));
        QVERIFY(QFile::exists(src + QStringLiteral("/a.mp4")));
    }

    // nRet 0 is success and 1 is the partial-move failure. "same folder" keeps the current root,
    // so nothing moves. The target under "plainfile" cannot be created.
    void setCachePath_data()
    {
        QTest::addColumn<QString>("target"); // relative to the temporary folder; "=" the current one
        QTest::addColumn<int>("nRet");
        QTest::addColumn<bool>("moved");
        QTest::newRow("other folder") << "new" << 0 << true;
        QTest::newRow("same folder") << "=" << 0 << false;
        QTest::newRow("read-only target") << "plainfile/sub" << 1 << false;
    }

    // setVideoCachePath takes a root folder and getVideoCachePath appends "/tsy_xy_vcache" to it.
    // A 2 MiB file is placed in the old cache so that, after a move, cacheSize reads 2. A fresh
    // window reports dlgResult 3 before any action.
    void setCachePath()
    {
        QFETCH(QString, target);
        QFETCH(int, nRet);
        QFETCH(bool, moved);
        QTemporaryDir tmp;
        writeFile(tmp.filePath(QStringLiteral("plainfile")), 1);
        const QString oldRoot = tmp.filePath(QStringLiteral("old"));
        m_global->setVideoCachePath(oldRoot);
        const QString oldCache = m_global->getVideoCachePath();
        QCOMPARE(oldCache, oldRoot + QStringLiteral("/tsy_xy_vcache"));
        writeFile(oldCache + QStringLiteral("/v/a.mp4"), 2 * 1048576);

        const QString newRoot = target == QLatin1String("=") ? oldRoot : tmp.filePath(target);
        WndVideoCacheSetting wnd;
        QCOMPARE(wnd.dlgResult(), 3);
        QSignalSpy notify(&wnd, SIGNAL(stateNotify(int, int, QVariant)));
        wnd.setCachePath(QUrl::fromLocalFile(newRoot));
        // Scans every captured notice because others may arrive before the finish notice. It
        // returns an empty list while none has come.
        auto finished = [&] {
            for (const auto &args : qAsConst(notify))
                if (args.at(0).toInt() == WndVideoCacheSetting::NT_SetCachePathFinish)
                    return args;
            return QList<QVariant>();
        };
        // The finish notice may arrive after setCachePath returns, so the spy is polled with the
        // event loop running for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!finished().isEmpty(), 20000);
        const QList<QVariant> args = finished();
        QCOMPARE(args.at(1).toInt(), nRet);
        if (nRet != 0)
            QCOMPARE(args.at(2).toString(),
                     QStringLiteral("缓存目录更改成功。有一些文件无法完成从源缓存到目标缓存的迁移，请手动进行数据迁移！"));
        // The path is switched even when the move fails.
        QCOMPARE(m_global->videoCachePath(), newRoot);
        // For "same folder" the new and old paths are the same file, which is why it counts as
        // present in both checks.
        QCOMPARE(QFile::exists(newRoot + QStringLiteral("/tsy_xy_vcache/v/a.mp4")), moved || target == "=");
        QCOMPARE(QFile::exists(oldCache + QStringLiteral("/v/a.mp4")), !moved);
        if (moved) {
            // The sizes are worked out again for the new folder.
            QTRY_COMPARE(wnd.cacheSize(), qint64(2));
            // A value of at least 0 shows the free-space figure was computed again and is no
            // longer -1.
            QVERIFY(wnd.cacheDiskSize() >= 0);
        }
    }

    // An empty URL is rejected at once: exactly one notice with code 1 and the empty-folder
    // message, and no move or wait.
    void setCachePathEmpty()
    {
        WndVideoCacheSetting wnd;
        QSignalSpy notify(&wnd, SIGNAL(stateNotify(int, int, QVariant)));
        wnd.setCachePath(QUrl());
        QCOMPARE(notify.count(), 1);
        QCOMPARE(notify.at(0).at(1).toInt(), 1);
        QCOMPARE(notify.at(0).at(2).toString(), QStringLiteral("目录不可为空！"));
    }

    void calcCacheSize_data()
    {
        QTest::addColumn<QString>("path"); // "" = global path (set empty); relative to a temporary folder
        QTest::addColumn<int>("nRet");
        QTest::addColumn<qint64>("cacheSize");
        QTest::addColumn<bool>("diskKnown");
        QTest::newRow("existing folder") << "cache" << 0 << qint64(3) << true;
        QTest::newRow("made on demand") << "fresh/cache" << 0 << qint64(0) << true;
        QTest::newRow("cannot be made") << "plainfile/cache" << 1 << qint64(0) << true;
    }

    // cacheSize starts at -1 before any calculation. The result is notified before calcCacheSize
    // returns, so exactly one notice is already in the spy without waiting.
    void calcCacheSize()
    {
        QFETCH(QString, path);
        QFETCH(int, nRet);
        QFETCH(qint64, cacheSize);
        QFETCH(bool, diskKnown);
        QTemporaryDir tmp;
        writeFile(tmp.filePath(QStringLiteral("plainfile")), 1);
        writeFile(tmp.filePath(QStringLiteral("cache/a.bin")), 2 * 1048576);
        writeFile(tmp.filePath(QStringLiteral("cache/x/b.bin")), 1048576 + 100);
        WndVideoCacheSetting wnd;
        QCOMPARE(wnd.cacheSize(), qint64(-1));
        QSignalSpy notify(&wnd, SIGNAL(stateNotify(int, int, QVariant)));
        wnd.calcCacheSize(tmp.filePath(path));
        QCOMPARE(notify.count(), 1);
        QCOMPARE(notify.at(0).at(0).toInt(), int(WndVideoCacheSetting::NT_CalcSizeFinish));
        QCOMPARE(notify.at(0).at(1).toInt(), nRet);
        QCOMPARE(wnd.cacheSize(), cacheSize);
        QCOMPARE(wnd.cacheDiskSize() > 0, diskKnown);
        // On success the folder exists afterwards, including the "made on demand" case.
        if (nRet == 0)
            QVERIFY(QFileInfo(tmp.filePath(path)).isDir());
    }

    void calcCacheSizeWithoutPath()
    {
        // No folder anywhere: the global path is empty here only when the stored one is.
        WndVideoCacheSetting wnd;
        QSignalSpy notify(&wnd, SIGNAL(stateNotify(int, int, QVariant)));
        // At least one cacheSizeChanged emission is required, so the change from the initial -1 is
        // signalled.
        QSignalSpy sizeChanged(&wnd, &WndVideoCacheSetting::cacheSizeChanged);
        wnd.calcCacheSize(QString());
        QCOMPARE(notify.count(), 1);
        // The global path is never empty ("/tsy_xy_vcache" at worst), so a size is always worked out.
        QVERIFY(wnd.cacheSize() >= 0);
        QVERIFY(sizeChanged.count() >= 1);
    }

    void chatUrl_data()
    {
        QTest::addColumn<QString>("qq");
        QTest::addColumn<bool>("valid");
        QTest::newRow("number") << "800012345" << true;
        QTest::newRow("letters") << "80001a" << false;
        QTest::newRow("query injection") << "123456&site=x" << false;
        QTest::newRow("empty") << "" << false;
    }

    void chatUrl()
    {
        QFETCH(QString, qq);
        QFETCH(bool, valid);
        const QUrl url = WndContract::chatUrl(qq);
        // For valid input the value is placed unchanged into the uin field of the fixed query.
        QCOMPARE(url.isValid() && !url.isEmpty(), valid);
        if (valid) {
            QCOMPARE(url.path(), QStringLiteral("/msgrd"));
            QCOMPARE(url.query(), QStringLiteral("v=1&uin=%1&site=ruridarad&menu=yes").arg(qq));
        }
    }

    void messageBoxIcons_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("success");
        QTest::newRow("info") << int(MxQmlGlobalVar::AlertInfo) << false << false;
        QTest::newRow("warn") << int(MxQmlGlobalVar::AlertWarn) << false << false;
        QTest::newRow("error") << int(MxQmlGlobalVar::AlertError) << true << false;
        QTest::newRow("success") << int(MxQmlGlobalVar::AlertSuccess) << false << true;
    }

    // Opens the real QML window from resources. The window must be frameless, absent from the
    // taskbar and 552x248. Items are found by objectName, so renaming them in QML breaks this
    // test.
    void messageBoxIcons()
    {
        QFETCH(int, type);
        QFETCH(bool, error);
        QFETCH(bool, success);
        QPointer<MxQuickWindow> w = MxQuickWindow::openWindow(QUrl(QStringLiteral("qrc:/Windows/WndMsgDialog.qml")));
        QVERIFY(w);
        auto *dlg = qobject_cast<WndMsgDialog *>(w.data());
        QVERIFY(dlg);
        QVERIFY(dlg->borderLess());
        QVERIFY(!dlg->showInTaskBar());
        QCOMPARE(dlg->size(), QSize(552, 248));
        // The text has no spaces, so wrapping to more than one line needs breaks inside words.
        dlg->setInfo(QStringLiteral("一段没有空格的很长很长很长很长很长很长很长很长很长很长的提示文字"));
        dlg->setInfoType(type);
        auto *root = dlg;
        auto *errIcon = root->findChild<QQuickItem *>(QStringLiteral("iconError"));
        auto *okIcon = root->findChild<QQuickItem *>(QStringLiteral("iconSuccess"));
        auto *text = root->findChild<QQuickItem *>(QStringLiteral("infoText"));
        QVERIFY(errIcon && okIcon && text);
        QCOMPARE(errIcon->isVisible(), error);
        QCOMPARE(okIcon->isVisible(), success);
        // A long text without spaces wraps inside its 200-pixel column.
        QCOMPARE(text->width(), 200.0);
        QVERIFY(text->property("lineCount").toInt() > 1);
        // A text far too long for the panel stays above the button.
        auto *button = root->findChild<QQuickItem *>(QStringLiteral("btnSure"));
        QVERIFY(button);
        dlg->setInfo(QStringLiteral("找不到更新程序，更新文件已下载到：/home/teacher/.local/share/tessaly/"
                                    "client/temp.zip，请手动安装后重新启动程序。"));
        // Lets pending layout work run so the text's geometry reflects the new, much longer info
        // before it is measured.
        QCoreApplication::processEvents();
        QVERIFY(text->property("contentHeight").toReal() <= text->height());
        QVERIFY(text->y() + text->height() <= button->y());
        QVERIFY(w->close());
        // Closing must delete the window: flushing deferred deletions lets the QPointer turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
    }

    // Setters emit only on an actual change. The repeated "x" and setInfoType(0), which equals the
    // initial value, emit nothing, leaving exactly one emission per signal.
    void msgDialogProperties()
    {
        WndMsgDialog dlg;
        QSignalSpy info(&dlg, &WndMsgDialog::infoChange);
        QSignalSpy type(&dlg, &WndMsgDialog::infoTypeChange);
        dlg.setInfo(QStringLiteral("x"));
        dlg.setInfo(QStringLiteral("x"));
        dlg.setInfoType(0); // the initial value
        dlg.setInfoType(2);
        QCOMPARE(info.count(), 1);
        QCOMPARE(type.count(), 1);
    }

    void dialogsOpen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QSize>("size");
        QTest::newRow("about") << "qrc:/Windows/WndAbout.qml" << QSize(368, 410);
        QTest::newRow("contact") << "qrc:/Windows/WndContract.qml" << QSize(360, 390);
        QTest::newRow("password") << "qrc:/Windows/WndModifyPWD.qml" << QSize(368, 410);
        QTest::newRow("video cache") << "qrc:/Windows/WndVideoCacheSetting.qml" << QSize(556, 500);
    }

    // Waits until the window is exposed before checking its size and flags. Direct delete then
    // destroys it without going through close.
    void dialogsOpen()
    {
        QFETCH(QString, url);
        QFETCH(QSize, size);
        QPointer<MxQuickWindow> w = MxQuickWindow::openWindow(QUrl(url));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->size(), size);
        QVERIFY(w->borderLess());
        QVERIFY(w->flags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        // The close button stays clickable inside the caption band.
        auto *close = w->findChild<QQuickItem *>(QStringLiteral("btnClose"));
        QVERIFY(close);
        const QPointF centre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
        // The close button's centre and a caption point at (100, 10) must give different hit-test
        // results, 1 and 2.
        QCOMPARE(w->hitTest(centre.toPoint()), 1);
        QCOMPARE(w->hitTest(QPoint(100, 10)), 2);
        delete w.data();
    }

    // The ID carries the "TSY-" prefix and is the same on repeated calls.
    void aboutShowsInstallId()
    {
        WndAbout about;
        QVERIFY(about.computerID().startsWith(QStringLiteral("TSY-")));
        QCOMPARE(about.computerID(), about.computerID());
    }

    // The current password has six characters, the new and confirm fields five. After submit no
    // request notice is sent, only the new and confirm fields are flagged, and the submit button
    // stays enabled for another attempt.
    void passwordRuleRefusesShortInput()
    {
        QPointer<MxQuickWindow> w = MxQuickWindow::openWindow(QUrl(QStringLiteral("qrc:/Windows/WndModifyPWD.qml")));
        QVERIFY(w);
        auto *wnd = qobject_cast<WndModifyPWD *>(w.data());
        QVERIFY(wnd);
        QSignalSpy notify(wnd, SIGNAL(stateNotify(int, int, QVariant)));
        auto *root = w.data();
        const QStringList names{"txtCurrent", "txtNew", "txtConfirm"};
        const QStringList values{"abcdef", "abcde", "abcde"};
        for (int i = 0; i < 3; ++i)
            root->findChild<QQuickItem *>(names.at(i))->setProperty("text", values.at(i));
        // Calls the window's invokable submit the same way the form's button would reach it.
        QMetaObject::invokeMethod(w.data(), "submit");
        QCOMPARE(notify.count(), 0); // no request
        QVERIFY(!root->findChild<QQuickItem *>(QStringLiteral("txtCurrent"))->property("showError").toBool());
        QVERIFY(root->findChild<QQuickItem *>(QStringLiteral("txtNew"))->property("showError").toBool());
        QVERIFY(root->findChild<QQuickItem *>(QStringLiteral("txtConfirm"))->property("showError").toBool());
        QVERIFY(root->findChild<QQuickItem *>(QStringLiteral("btnSubmit"))->isEnabled());
        delete w.data();
    }
};

// Creates the application object and runs every private slot in declaration order, data slots
// feeding their test slots.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
