// Window framework: hit test, placement, string-length validator, opening, closing and deletion.
#include "quick/MxQuickWindow.h"
#include "quick/MxStringLengthValidator.h"
#include "quick/MxWindowHitTest.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// QtTest suite for the window framework. Most cases open a frameless window from QML written to a
// temporary folder, then check what MxQuickWindow, MxWindowHitTest and MxStringLengthValidator
// report.
class TestQuick : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Writes the text to a file in the temporary folder and returns it as a local-file URL, which
    // is the form MxQuickWindow::openWindow loads here.
    QUrl writeQml(const QString &name, const QByteArray &text)
    {
        QFile f(m_dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return QUrl::fromLocalFile(f.fileName());
    }
    // Opens a 300 x 200 borderless MxWindow whose body gets the extra QML lines appended, so a
    // test can add properties, handlers or child items. owner and autoDelete go straight to
    // openWindow, and the result is null when loading fails.
    MxQuickWindow *openPlain(bool autoDelete = true, QQuickWindow *owner = nullptr, const QByteArray &extra = {})
    {
        // The counter gives every call its own file name (plain1.qml, plain2.qml, ...), so opening
        // a window never rewrites the file of a window that is still open.
        const QUrl url = writeQml(QStringLiteral("plain%1.qml").arg(++m_count),
                                  "import QtQuick 2.15\nimport Tessaly.Cbe 1.0\n"
                                  "MxWindow { width: 300; height: 200; borderLess: true\n"
                                  + extra + "\n}\n");
        return MxQuickWindow::openWindow(url, owner, autoDelete);
    }
    int m_count = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Offscreen has no OpenGL.
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        // Registers the window types under the module that openPlain's QML imports; this must
        // happen before any window is opened.
        MxQuickWindow::registerQmlTypes("Tessaly.Cbe");
    }

    // Each row places a point on a 400 x 300 window and gives the expected code. The row names
    // give the meanings: 1 client, 2 caption (drag), and 10 to 17 the left, right, top, top-left,
    // top-right, bottom, bottom-left and bottom-right grips.
    void hitTest_data()
    {
        QTest::addColumn<int>("gripW");
        QTest::addColumn<int>("gripH");
        QTest::addColumn<int>("caption");
        QTest::addColumn<QPoint>("pos"); // relative to the window's top-left corner
        QTest::addColumn<int>("expected");
        // Window 400 x 300 at (100, 50) on the screen.
        QTest::newRow("top-left grip") << 8 << 8 << 40 << QPoint(3, 5) << 13;
        // Grips win over the caption: x = 3 lies inside the 8-pixel left grip, so the point
        // reports 10 even though y = 20 is inside the caption.
        QTest::newRow("left grip through the caption") << 8 << 8 << 40 << QPoint(3, 20) << 10;
        QTest::newRow("caption middle") << 8 << 8 << 40 << QPoint(200, 20) << 2;
        QTest::newRow("window middle") << 8 << 8 << 40 << QPoint(200, 150) << 1;
        // With gripH 8 the top grip still covers y = 8, and the caption starts at y = 9.
        QTest::newRow("top grip") << 8 << 8 << 40 << QPoint(200, 8) << 12;
        QTest::newRow("below the top grip is caption") << 8 << 8 << 40 << QPoint(200, 9) << 2;
        // With gripH 8 and caption 40 the caption ends at y = 47 and the client area starts at y =
        // 48, which is gripH + caption.
        QTest::newRow("last caption row") << 8 << 8 << 40 << QPoint(200, 47) << 2;
        QTest::newRow("first client row") << 8 << 8 << 40 << QPoint(200, 48) << 1;
        QTest::newRow("top-right grip") << 8 << 8 << 40 << QPoint(396, 2) << 14;
        // The right grip begins at x = 392, which is the width 400 minus gripW 8; x = 391 is
        // already client.
        QTest::newRow("right grip") << 8 << 8 << 40 << QPoint(392, 150) << 11;
        QTest::newRow("just left of the right grip") << 8 << 8 << 40 << QPoint(391, 150) << 1;
        // The bottom grip works the same way: 300 − 8 = 292 is its first row.
        QTest::newRow("bottom grip") << 8 << 8 << 40 << QPoint(200, 292) << 15;
        QTest::newRow("bottom-left") << 8 << 8 << 40 << QPoint(0, 299) << 16;
        QTest::newRow("bottom-right") << 8 << 8 << 40 << QPoint(399, 299) << 17;
        // Points outside the window rectangle fall back to client, not to a grip.
        QTest::newRow("above the window") << 8 << 8 << 40 << QPoint(200, -1) << 1;
        QTest::newRow("below the window") << 8 << 8 << 40 << QPoint(200, 300) << 1;
        // With both grip sizes zero the edges no longer resize. The top edge is caption, the
        // corners are client, and a caption of 58 ends at y = 57.
        QTest::newRow("no grips: top edge drags") << 0 << 0 << 58 << QPoint(0, 0) << 2;
        QTest::newRow("no grips: left edge client") << 0 << 0 << 58 << QPoint(0, 150) << 1;
        QTest::newRow("no grips: bottom-right client") << 0 << 0 << 58 << QPoint(399, 299) << 1;
        QTest::newRow("no grips: last caption row") << 0 << 0 << 58 << QPoint(200, 57) << 2;
        QTest::newRow("no grips: below caption") << 0 << 0 << 58 << QPoint(200, 58) << 1;
        // Grip sizes act per axis: a zero width removes only the side grips, and a zero height
        // removes only the top and bottom grips.
        QTest::newRow("no side grips, top grip") << 0 << 8 << 40 << QPoint(0, 4) << 12;
        QTest::newRow("no top grip, side grip") << 8 << 0 << 40 << QPoint(2, 1) << 10;
    }

    void hitTest()
    {
        QFETCH(int, gripW);
        QFETCH(int, gripH);
        QFETCH(int, caption);
        QFETCH(QPoint, pos);
        QFETCH(int, expected);
        const QRect window(100, 50, 400, 300);
        // The window sits at (100, 50), so the point is passed in screen coordinates; code() has
        // to subtract the window origin itself.
        QCOMPARE(MxWindowHitTest::code(window, window.topLeft() + pos, caption, gripW, gripH), expected);
        // A hit-test-visible item turns every non-client answer into client.
        QCOMPARE(MxWindowHitTest::code(window, window.topLeft() + pos, caption, gripW, gripH, [] { return true; }),
                 1);
    }

    // Builds a caption strip of items to check that hitTest consults the item tree: only items
    // with the attached MxWindow.hitTestVisible set to true turn a dragging point into client.
    void hitTestVisibleItems()
    {
        // The nested visible rectangle covers (250 + 10, 5 + 5) to (280, 30) in window
        // coordinates, so (265, 15) hits it and (252, 15) hits only its plain parent.
        MxQuickWindow *w = openPlain(true, nullptr,
                                     "Rectangle { x: 0; y: 0; width: 300; height: 40\n"
                                     "  Item { x: 250; y: 5; width: 40; height: 30\n"
                                     "    Rectangle { x: 10; y: 5; width: 20; height: 20; MxWindow.hitTestVisible: true } }\n"
                                     "  Rectangle { x: 10; y: 5; width: 30; height: 30; MxWindow.hitTestVisible: false }\n"
                                     "  Rectangle { x: 50; y: 5; width: 30; height: 30 }\n"
                                     "}\n");
        QVERIFY(w);
        // Nested visible item inside a plain one is found through it.
        QCOMPARE(w->hitTest(QPoint(265, 15)), 1);
        // Same plain item, outside the nested visible one: the window drags.
        QCOMPARE(w->hitTest(QPoint(252, 15)), 2);
        // Attached but not visible, and not attached at all: both drag.
        QCOMPARE(w->hitTest(QPoint(20, 20)), 2);
        QCOMPARE(w->hitTest(QPoint(60, 20)), 2);
        // A point below every item of the strip reports client.
        QCOMPARE(w->hitTest(QPoint(150, 120)), 1);
        // onHitTestVisibleItem searches from the content item with the same window coordinates and
        // agrees with hitTest for these two points.
        QVERIFY(MxWindowHitTest::onHitTestVisibleItem(w->contentItem(), QPoint(265, 15)));
        QVERIFY(!MxWindowHitTest::onHitTestVisibleItem(w->contentItem(), QPoint(60, 20)));
        delete w;
    }

    // Each row gives the screen size, the window's own size, borderLess, a fixed width and height,
    // and the expected on-screen rectangle centred on the screen.
    void placement_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("borderLess");
        QTest::addColumn<QSize>("fixed");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("frameless fixed size") << QSize(1920, 1080) << QSize(300, 200) << true << QSize(900, 650)
                                              << QRect(510, 215, 900, 650);
        // Remainders round down: (1366 − 903) / 2 = 231.5 gives x 231, and (768 − 651) / 2 = 58.5
        // gives y 58.
        QTest::newRow("frameless, odd remainder") << QSize(1366, 768) << QSize(300, 200) << true << QSize(903, 651)
                                                  << QRect(231, 58, 903, 651);
        // A fixed size with a zero height is ignored, so the window's own 300 x 200 is centred
        // instead: (1920 − 300) / 2 = 810 and (1080 − 200) / 2 = 440.
        QTest::newRow("fixed size needs both") << QSize(1920, 1080) << QSize(300, 200) << true << QSize(900, 0)
                                               << QRect(810, 440, 300, 200);
        // Without borderLess the fixed size is ignored, and the window's 552 x 248 is centred at
        // (684, 416).
        QTest::newRow("framed keeps its size") << QSize(1920, 1080) << QSize(552, 248) << false << QSize(900, 650)
                                               << QRect(684, 416, 552, 248);
        // Screen and window are halved one by one and rounded down: 1921 / 2 = 960 and 301 / 2 =
        // 150, giving x 810; the same on y gives 540 − 100 = 440.
        QTest::newRow("odd sizes halve separately") << QSize(1921, 1081) << QSize(301, 201) << false << QSize()
                                                    << QRect(960 - 150, 540 - 100, 301, 201);
    }

    void placement()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        QFETCH(bool, borderLess);
        QFETCH(QSize, fixed);
        QFETCH(QRect, expected);
        // In the last row fixed is an invalid QSize whose width() and height() are −1; the framed
        // window ignores them anyway.
        QCOMPARE(MxQuickWindow::placement(screen, window, borderLess, fixed.width(), fixed.height()), expected);
    }

    // Rows give the min and max length, whether an empty text is allowed, the input, and the
    // expected QValidator::State as an int.
    void validator_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("expected");
        // Below min is Intermediate rather than Invalid, so a field stays editable while it is too
        // short; only going over max is refused.
        QTest::newRow("too short may be edited") << 6 << 16 << false << "abc" << int(QValidator::Intermediate);
        QTest::newRow("at min") << 6 << 16 << false << "abcdef" << int(QValidator::Acceptable);
        QTest::newRow("at max") << 6 << 16 << false << QString(16, 'x') << int(QValidator::Acceptable);
        QTest::newRow("over max refused") << 6 << 16 << false << QString(17, 'x') << int(QValidator::Invalid);
        // allowEmptyString does not override a positive min: the empty text is still Intermediate
        // when min is 6.
        QTest::newRow("empty below min") << 6 << 16 << true << "" << int(QValidator::Intermediate);
        QTest::newRow("empty not allowed") << 0 << 16 << false << "" << int(QValidator::Intermediate);
        QTest::newRow("empty allowed") << 0 << 16 << true << "" << int(QValidator::Acceptable);
        // Length is counted in UTF-16 units: the two Chinese characters count as 2, which lies
        // within 2 to 3.
        QTest::newRow("chinese counts per unit") << 2 << 3 << false << QStringLiteral("汉字") << int(QValidator::Acceptable);
        // U+20000 is stored as a surrogate pair, so it counts as 2 and exceeds max 1.
        QTest::newRow("surrogate pair counts two") << 0 << 1 << false << QStringLiteral("\U00020000")
                                                   << int(QValidator::Invalid);
    }

    void validator()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(bool, allowEmpty);
        QFETCH(QString, input);
        QFETCH(int, expected);
        MxStringLengthValidator v;
        v.setMin(min);
        v.setMax(max);
        v.setAllowEmptyString(allowEmpty);
        int pos = 0;
        QCOMPARE(int(v.validate(input, pos)), expected);
    }

    // Checks the defaults (min 0, max at the largest int, a fixed default error text, empty not
    // allowed) and that setMax emits changed only when the value really changes.
    void validatorDefaults()
    {
        MxStringLengthValidator v;
        QCOMPARE(v.min(), 0);
        QCOMPARE(v.max(), 2147483647);
        QCOMPARE(v.error(), QStringLiteral("输入内容长度超出范围！"));
        QCOMPARE(v.allowEmptyString(), false);
        QSignalSpy changed(&v, &QValidator::changed);
        v.setMax(5);
        // Setting the same max a second time must not emit changed again.
        v.setMax(5);
        QCOMPARE(changed.count(), 1);
    }

    // openWindow returns null both for QML that fails to load and for a valid file whose root is
    // not an MxWindow.
    void openFailsOnBadQml()
    {
        const QUrl url = writeQml(QStringLiteral("broken.qml"), "import QtQuick 2.15\nMxWindow { width: }\n");
        // The load error is expected as a debug message naming the file; ignoreMessage also fails
        // the test if that message never appears.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(".*broken\\.qml.*"));
        QVERIFY(!MxQuickWindow::openWindow(url));
        const QUrl notWindow = writeQml(QStringLiteral("item.qml"), "import QtQuick 2.15\nItem {}\n");
        QVERIFY(!MxQuickWindow::openWindow(notWindow));
    }

    // Checks what a successful openWindow sets up: the window is shown, borderLess becomes the
    // frameless flag, the window parents its QML context, and the shared engine has the
    // qrc:/Resources import path.
    void openSetsUpWindow()
    {
        QPointer<MxQuickWindow> w = openPlain(false);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->flags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(w->qmlContext());
        QCOMPARE(w->qmlContext()->parent(), w.data());
        QCOMPARE(w->autoDelete(), false);
        QVERIFY(MxQuickWindow::sharedEngine()->importPathList().contains(QStringLiteral("qrc:/Resources")));
        delete w;
    }

    // Only a window that has an owner and hides its taskbar button becomes a Qt::Tool window
    // transient for that owner; owner() is recorded whenever an owner is given.
    void ownedToolWindow_data()
    {
        QTest::addColumn<bool>("showInTaskBar");
        QTest::addColumn<bool>("withOwner");
        QTest::addColumn<bool>("tool");
        QTest::newRow("no taskbar button, owner") << false << true << true;
        QTest::newRow("no taskbar button, no owner") << false << false << false;
        QTest::newRow("taskbar button, owner") << true << true << false;
    }

    void ownedToolWindow()
    {
        QFETCH(bool, showInTaskBar);
        QFETCH(bool, withOwner);
        QFETCH(bool, tool);
        // The owner is declared first, so the scoped pointers delete the owned window before its
        // owner.
        QScopedPointer<MxQuickWindow> owner(openPlain(false));
        QScopedPointer<MxQuickWindow> w(openPlain(false, withOwner ? owner.data() : nullptr,
                                                  showInTaskBar ? "" : "showInTaskBar: false"));
        QVERIFY(w);
        QCOMPARE(w->flags().testFlag(Qt::Tool), tool);
        QCOMPARE(w->transientParent() == owner.data(), tool);
        QCOMPARE(w->owner() == owner.data(), withOwner);
    }

    // windowClosing hands each receiver a bool pointer, and setting it to true cancels: close()
    // returns false, the window stays visible and windowDestroy is not emitted.
    void closingCanBeCancelled()
    {
        QScopedPointer<MxQuickWindow> w(openPlain(false));
        QVERIFY(w);
        QSignalSpy destroyed(w.data(), &MxQuickWindow::windowDestroy);
        bool cancel = true;
        int asked = 0;
        connect(w.data(), &MxQuickWindow::windowClosing, this, [&](bool *canceled) {
            ++asked;
            *canceled = cancel;
        });
        QVERIFY(!w->close());
        QCOMPARE(asked, 1);
        QVERIFY(w->isVisible());
        QCOMPARE(destroyed.count(), 0);
        // Once the handler stops cancelling, the same close() asks again, hides the window and
        // emits windowDestroy once.
        cancel = false;
        QVERIFY(w->close());
        QCOMPARE(asked, 2);
        QVERIFY(!w->isVisible());
        QCOMPARE(destroyed.count(), 1);
    }

    // The QML closing handler can refuse as well, by setting close.accepted from a property that
    // the test flips at run time.
    void closingCancelledFromQml()
    {
        QScopedPointer<MxQuickWindow> w(openPlain(false, nullptr,
                                                  "property bool allow: false\n"
                                                  "onClosing: close.accepted = allow"));
        QVERIFY(w);
        QSignalSpy destroyed(w.data(), &MxQuickWindow::windowDestroy);
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        w->setProperty("allow", true);
        QVERIFY(w->close());
        QCOMPARE(destroyed.count(), 1);
    }

    void autoDeleteAfterClose_data()
    {
        QTest::addColumn<bool>("autoDelete");
        QTest::newRow("auto delete") << true;
        QTest::newRow("kept") << false;
    }

    // close() emits windowDestroy at once, but an autoDelete window is deleted later, so the
    // posted DeferredDelete events are sent before the QPointer is checked.
    void autoDeleteAfterClose()
    {
        QFETCH(bool, autoDelete);
        QPointer<MxQuickWindow> w = openPlain(autoDelete);
        QVERIFY(w);
        QSignalSpy destroyed(w.data(), &MxQuickWindow::windowDestroy);
        QVERIFY(w->close());
        QCOMPARE(destroyed.count(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.isNull(), autoDelete);
        if (w) {
            // Deleting it later does not announce it a second time.
            delete w.data();
            QCOMPARE(destroyed.count(), 1);
        }
    }

    // Deleting an open window that was never closed still emits windowDestroy, exactly once.
    void deletedWithoutCloseAnnouncesOnce()
    {
        MxQuickWindow *w = openPlain(false);
        QVERIFY(w);
        int count = 0;
        connect(w, &MxQuickWindow::windowDestroy, this, [&count] { ++count; });
        delete w;
        QCOMPARE(count, 1);
    }

    // stateNotify has default arguments: when left out, the second is −1 and the third is an
    // invalid QVariant.
    void stateNotifyDefaults()
    {
        MxQuickWindow w;
        // The SIGNAL macro with the full signature selects the three-argument form, so the spy
        // records the defaulted arguments too.
        QSignalSpy spy(&w, SIGNAL(stateNotify(int, int, QVariant)));
        emit w.stateNotify(7);
        emit w.stateNotify(8, 3);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(1).toInt(), -1);
        QVERIFY(!spy.at(0).at(2).isValid());
        QCOMPARE(spy.at(1).at(1).toInt(), 3);
    }
};

QTEST_MAIN(TestQuick)
#include "tst_quick.moc"
