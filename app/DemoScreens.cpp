/*
 * Writes an embedded QML description of a themed sample window to a temporary file and opens it
 * through MxQuickWindow. It then asks the global state object for one non-blocking message box per
 * alert type and moves each new top-level window into a screen corner. New windows are found by
 * comparing the set of top-level windows before and after each messageBox call.
 * MxQmlGlobalVar::create must already have succeeded, because the boxes come from that object.
 */
#include "app/DemoScreens.h"
#include "app/MxQmlGlobalVar.h"
#include "quick/MxQuickWindow.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

namespace {
// The QML imports the client's own modules (Tessaly.Cbe, Themes) and MxGlobal, so it loads only
// after those types and the global object are registered.
const char kDemoQml[] = R"QML(
import QtQuick 2.15
import QtQuick.Controls 2.15
import Tessaly.Cbe 1.0
import Themes 1.0

MxWindow {
    id: wnd
    width: 900
    height: 650
    borderLess: true
    borderlessWndWidth: 900
    borderlessWndHeight: 650
    captionHeight: 40
    title: MxGlobal.appName
    color: ThemeValues.colorGray100

    Rectangle {
        id: caption
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 48
        color: "#3cb07e"
        Text {
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            text: MxGlobal.appName + "  V" + MxGlobal.appVersion
            color: "white"
            font.pixelSize: 20
        }
        MxFAButton {
            MxWindow.hitTestVisible: true
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            text: "关闭"
            colorStyle: ThemeValues.colorTypeLight
            onClicked: wnd.close()
        }
    }

    Column {
        anchors { left: parent.left; top: caption.bottom; margins: 30 }
        spacing: 16
        Text { text: "控件示例"; font.pixelSize: 22; color: ThemeValues.colorGray800 }
        Row {
            spacing: 10
            MxFAButton { text: "主要"; colorStyle: ThemeValues.colorTypePrimary }
            MxFAButton { text: "成功"; colorStyle: ThemeValues.colorTypeSuccess }
            MxFAButton { text: "警告"; colorStyle: ThemeValues.colorTypeWarning }
            MxFAButton { text: "危险"; colorStyle: ThemeValues.colorTypeDanger }
            MxFAButton { text: "绿色"; colorStyle: ThemeValues.colorTypeTSYGreen }
        }
        MxTextBox { width: 320; placeholderText: "请输入手机号" }
        MxComboBox { width: 320; model: ["人教版", "部编版", "苏教版"] }
        Row {
            spacing: 20
            MxCheckbox { text: "记住密码"; checked: true }
            MxRadioButton { text: "动画"; checked: true }
            MxRadioButton { text: "无动画" }
        }
        MxLinkButton { text: "找回密码" }
    }
}
)QML";

// A set turns "was this window there before the call" into a hash lookup.
QSet<QWindow*> topLevels()
{
    const auto list = QGuiApplication::topLevelWindows();
    return QSet<QWindow*>(list.begin(), list.end());
}
} // namespace

bool DemoScreens::open()
{
    // Static, so the directory and the file the engine loads from it live until the process exits;
    // a local would delete them as open() returned.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DemoScreens.qml"));
    QFile file(path);
    // isValid is false when the temporary directory could not be created; otherwise the file is
    // rewritten on each call.
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(kDemoQml);
    file.close();

    MxQuickWindow* wnd = MxQuickWindow::openWindow(QUrl::fromLocalFile(path), nullptr, true);
    MxQmlGlobalVar* global = MxQmlGlobalVar::instance();
    // When the global object is missing, the demo window stays open, but the caller still gets
    // false.
    if (!wnd || !global)
        return false;

    const QStringList texts = {
        QStringLiteral("这是一条提示信息。"),
        QStringLiteral("这是一条警告信息，请注意！"),
        QStringLiteral("操作失败：服务器返回失败: 3"),
        QStringLiteral("操作成功！"),
    };
    // Each box is placed in one corner of the screen so that all four show at once.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The type doubles as the index into texts and as the corner selector. With types numbered 0
    // to 3, 0 goes top-left, 1 top-right, 2 bottom-left and 3 bottom-right.
    for (int type = MxQmlGlobalVar::AlertInfo; type <= MxQmlGlobalVar::AlertSuccess; ++type) {
        const QSet<QWindow*> before = topLevels();
        global->messageBox(wnd, texts.at(type), type, false);
        // Every window that appeared during the call is moved, not only the message box itself.
        for (QWindow* w : topLevels()) {
            if (before.contains(w))
                continue;
            // On a 1920-pixel-wide screen, a 400-pixel box on the right gets x = 1920 - 400 - 10 =
            // 1510.
            const int x = (type % 2 == 0) ? 10 : screen.width() - w->width() - 10;
            const int y = (type < 2) ? 10 : screen.height() - w->height() - 10;
            w->setPosition(x, y);
        }
    }
    return true;
}
