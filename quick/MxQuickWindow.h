#pragma once

#include "quick/MxQuickWindowAttach.h"

#include <QPointer>
#include <QQuickWindow>
#include <QVariant>
#include <QtQml>

class QQmlContext;
class QQmlEngine;

// Top-level window of every screen. Frameless mode with its own caption band and grips (moves
// and resizes go to the window system), centred placement, owned tool windows, a cancellable
// closing hook, deletion when the native window goes, and one QML engine shared by all windows.
class MxQuickWindow : public QQuickWindow
{
    Q_OBJECT
    Q_PROPERTY(bool borderLess READ borderLess WRITE setBorderLess)
    Q_PROPERTY(int captionHeight READ captionHeight WRITE setCaptionHeight)
    Q_PROPERTY(int resizeGipWidth READ resizeGipWidth WRITE setResizeGipWidth)
    Q_PROPERTY(int resizeGipHeight READ resizeGipHeight WRITE setResizeGipHeight)
    Q_PROPERTY(bool showInTaskBar READ showInTaskBar WRITE setShowInTaskBar)
    Q_PROPERTY(bool autoDelete READ autoDelete WRITE setAutoDelete)
    Q_PROPERTY(int borderlessWndWidth READ borderlessWndWidth WRITE setBorderlessWndWidth)
    Q_PROPERTY(int borderlessWndHeight READ borderlessWndHeight WRITE setBorderlessWndHeight)
public:
    explicit MxQuickWindow(QWindow *parent = nullptr);
    ~MxQuickWindow() override;

    static MxQuickWindowAttach *qmlAttachedProperties(QObject *object);
    // Registers MxWindow in uri 1.0, with the newer members of QWindow and QQuickWindow
    // (minimumWidth, transientParent, the closing signal, ...) visible to QML.
    static void registerQmlTypes(const char *uri);
    // The same for a window type derived from this one.
    template <typename T>
    static void registerWindowType(const char *uri, const char *name)
    {
        registerBaseRevisions(uri);
        qmlRegisterType<T>(uri, 1, 0, name);
    }

    // The engine that loads every window: created on first use, lives to the end of the process.
    static QQmlEngine *sharedEngine();
    // Loads url in a context of its own, shows and places the window; null when it fails to load.
    static MxQuickWindow *openWindow(const QUrl &url, QQuickWindow *owner = nullptr, bool autoDelete = true);
    Q_INVOKABLE MxQuickWindow *openWnd(const QString &url, QQuickWindow *owner = nullptr, bool autodelete = true);

    // Top-left corner of a window placed on a screen of the given size.
    static QRect placement(const QSize &screen, const QSize &window, bool borderLess, int fixedWidth,
                           int fixedHeight);

    bool borderLess() const { return m_borderLess; }
    void setBorderLess(bool v);
    int captionHeight() const { return m_captionHeight; }
    void setCaptionHeight(int v) { m_captionHeight = v; }
    int resizeGipWidth() const { return m_resizeGipWidth; }
    void setResizeGipWidth(int v) { m_resizeGipWidth = v; }
    int resizeGipHeight() const { return m_resizeGipHeight; }
    void setResizeGipHeight(int v) { m_resizeGipHeight = v; }
    bool showInTaskBar() const { return m_showInTaskBar; }
    void setShowInTaskBar(bool v) { m_showInTaskBar = v; }
    bool autoDelete() const { return m_autoDelete; }
    void setAutoDelete(bool v) { m_autoDelete = v; }
    int borderlessWndWidth() const { return m_borderlessWndWidth; }
    void setBorderlessWndWidth(int v) { m_borderlessWndWidth = v; }
    int borderlessWndHeight() const { return m_borderlessWndHeight; }
    void setBorderlessWndHeight(int v) { m_borderlessWndHeight = v; }

    QQuickWindow *owner() const { return m_owner; }
    QQmlContext *qmlContext() const { return m_context; }

    // Hit test of a point in window coordinates (MxWindowHitTest::Code); Client outside frameless mode.
    int hitTest(const QPoint &windowPos) const;

signals:
    void stateNotify(int id, int nRet = -1, const QVariant &oRet = QVariant());
    void stateDataNotify(int id, const QVariantMap &data);
    void windowClosing(bool *canceled);
    void windowDestroy();

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    static void registerBaseRevisions(const char *uri);
    void ensureFrameless();
    void nativeDestroyed();
    bool fixedSize() const;

    bool m_borderLess = false;
    int m_captionHeight = 40;
    int m_resizeGipWidth = 8;
    int m_resizeGipHeight = 8;
    bool m_showInTaskBar = true;
    bool m_autoDelete = true;
    int m_borderlessWndWidth = 0;
    int m_borderlessWndHeight = 0;
    bool m_destroyEmitted = false;
    bool m_gripCursor = false;
    QPointer<QQuickWindow> m_owner;
    QQmlContext *m_context = nullptr;
};

QML_DECLARE_TYPEINFO(MxQuickWindow, QML_HAS_ATTACHED_PROPERTIES)
