/*
 * Implements the top-level QML window. Opening a window loads a QML file through one shared engine
 * into a context of its own, makes it frameless when asked, centres it and shows it. In frameless
 * mode the mouse handlers ask hitTest for the region under the pointer. They start a system move
 * from the caption band or a system resize from a grip, and set resize cursors. Close events pass
 * through windowClosing so a handler can cancel them. The loss of the native surface emits
 * windowDestroy once and deletes the window when autoDelete is set.
 */
#include "quick/MxQuickWindow.h"

#include "quick/MxWindowHitTest.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPlatformSurfaceEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QScreen>

namespace {
// Created once by sharedEngine under g_engineLock and never deleted.
QQmlEngine *g_engine = nullptr;
QMutex g_engineLock;

// Maps a grip code to the edges given to startSystemResize. Client, Caption and unknown codes give
// no edges.
Qt::Edges edgesOf(int code)
{
    switch (code) {
    case MxWindowHitTest::Left: return Qt::LeftEdge;
    case MxWindowHitTest::Right: return Qt::RightEdge;
    case MxWindowHitTest::Top: return Qt::TopEdge;
    case MxWindowHitTest::Bottom: return Qt::BottomEdge;
    case MxWindowHitTest::TopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case MxWindowHitTest::TopRight: return Qt::TopEdge | Qt::RightEdge;
    case MxWindowHitTest::BottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case MxWindowHitTest::BottomRight: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
    }
}

// TopLeft and BottomRight share the backslash diagonal, and TopRight and BottomLeft share the
// slash diagonal.
Qt::CursorShape cursorOf(int code)
{
    switch (code) {
    case MxWindowHitTest::Left:
    case MxWindowHitTest::Right: return Qt::SizeHorCursor;
    case MxWindowHitTest::Top:
    case MxWindowHitTest::Bottom: return Qt::SizeVerCursor;
    case MxWindowHitTest::TopLeft:
    case MxWindowHitTest::BottomRight: return Qt::SizeFDiagCursor;
    case MxWindowHitTest::TopRight:
    case MxWindowHitTest::BottomLeft: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
    }
}
} // namespace

MxQuickWindow::MxQuickWindow(QWindow *parent) : QQuickWindow(parent)
{
    // The text render type is process-wide, so each new window sets it again.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
}

MxQuickWindow::~MxQuickWindow()
{
    // A window deleted without being closed still tells its watchers (a blocking message box
    // waits for this signal).
    if (!m_destroyEmitted) {
        m_destroyEmitted = true;
        emit windowDestroy();
    }
    qDebug() << "MxQuickWindow GCCollection.";
    qDebug() << "MxQuickWindow::~MxQuickWindow()";
}

MxQuickWindowAttach *MxQuickWindow::qmlAttachedProperties(QObject *object)
{
    return new MxQuickWindowAttach(object);
}

void MxQuickWindow::registerBaseRevisions(const char *uri)
{
    qmlRegisterRevision<QWindow, 15>(uri, 1, 0);
    qmlRegisterRevision<QQuickWindow, 15>(uri, 1, 0);
}

void MxQuickWindow::registerQmlTypes(const char *uri)
{
    registerWindowType<MxQuickWindow>(uri, "MxWindow");
}

QQmlEngine *MxQuickWindow::sharedEngine()
{
    if (!g_engine) {
        QMutexLocker lock(&g_engineLock);
        if (!g_engine) {
            auto *engine = new QQmlEngine;
            // Lets QML files import modules placed under qrc:/Resources.
            engine->addImportPath(QStringLiteral("qrc:/Resources"));
            // Qt.quit() from any window ends the application.
            QObject::connect(engine, &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit);
            g_engine = engine;
        }
    }
    return g_engine;
}

QRect MxQuickWindow::placement(const QSize &screen, const QSize &window, bool borderLess, int fixedWidth,
                               int fixedHeight)
{
    // Example: a 1920x1080 screen with a fixed 800x600 borderless size gives (560, 240, 800, 600).
    // Without both fixed sizes, the window's own size is centred.
    if (borderLess && fixedWidth > 0 && fixedHeight > 0)
        return QRect((screen.width() - fixedWidth) / 2, (screen.height() - fixedHeight) / 2, fixedWidth,
                     fixedHeight);
    return QRect(screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2,
                 window.width(), window.height());
}

MxQuickWindow *MxQuickWindow::openWindow(const QUrl &url, QQuickWindow *owner, bool autoDelete)
{
    QQmlEngine *engine = sharedEngine();
    auto *context = new QQmlContext(engine->rootContext());
    QQmlComponent component(engine, url);
    // On each failure path the new context, and any created object, are deleted before returning
    // null.
    if (component.isError()) {
        qDebug() << component.errorString();
        delete context;
        return nullptr;
    }
    QObject *object = component.create(context);
    if (component.isError() || !object) {
        qDebug() << component.errorString();
        delete object;
        delete context;
        return nullptr;
    }
    auto *window = qobject_cast<MxQuickWindow *>(object);
    if (!window) {
        qDebug() << url.toString() << "is not an MxWindow";
        delete object;
        delete context;
        return nullptr;
    }
    // Once the window takes the context as its child, the context lives as long as the window;
    // m_owner is a QPointer and becomes null if the owner goes.
    window->m_context = context;
    context->setParent(window);
    window->m_owner = owner;
    window->m_autoDelete = autoDelete;
    // Sets the frameless flag before the window is shown.
    window->ensureFrameless();

    // An owned window without a taskbar button is a tool window that stays above its owner.
    if (!window->m_showInTaskBar && owner) {
        window->setTransientParent(owner);
        window->setFlag(Qt::Tool, true);
    }

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = placement(screen->geometry().size(), window->size(), window->m_borderLess,
                                  window->m_borderlessWndWidth, window->m_borderlessWndHeight);
        window->setGeometry(r);
    }
    // Locks the size by making minimum and maximum equal to it.
    if (window->fixedSize()) {
        window->setMinimumSize(window->size());
        window->setMaximumSize(window->size());
    }
    window->setVisible(true);
    return window;
}

MxQuickWindow *MxQuickWindow::openWnd(const QString &url, QQuickWindow *owner, bool autodelete)
{
    return openWindow(QUrl(url), owner, autodelete);
}

void MxQuickWindow::setBorderLess(bool v)
{
    if (m_borderLess == v)
        return;
    m_borderLess = v;
    // Turning frameless mode off clears the hint even if it was set some other way; turning it on
    // adds the hint through ensureFrameless.
    if (!v)
        setFlag(Qt::FramelessWindowHint, false);
    ensureFrameless();
}

// Only ever adds the hint and never removes it.
void MxQuickWindow::ensureFrameless()
{
    if (m_borderLess && !flags().testFlag(Qt::FramelessWindowHint))
        setFlag(Qt::FramelessWindowHint, true);
}

bool MxQuickWindow::fixedSize() const
{
    return flags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

int MxQuickWindow::hitTest(const QPoint &windowPos) const
{
    if (!m_borderLess)
        return MxWindowHitTest::Client;
    // Fixed-size windows keep their caption but have no grips.
    const int gw = fixedSize() ? 0 : m_resizeGipWidth;
    const int gh = fixedSize() ? 0 : m_resizeGipHeight;
    // Example: caption 40 and grips 8 give a 48-pixel caption band on a fixed-size window, and a
    // 40-pixel band with 8-pixel grips otherwise.
    const int captionExtra = fixedSize() ? m_resizeGipHeight : 0;
    const QRect frame(QPoint(0, 0), size());
    auto *self = const_cast<MxQuickWindow *>(this);
    return MxWindowHitTest::code(frame, windowPos, m_captionHeight + captionExtra, gw, gh, [self, windowPos] {
        return MxWindowHitTest::onHitTestVisibleItem(self->contentItem(), windowPos);
    });
}

bool MxQuickWindow::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Close: {
        qDebug() << "WM_CLOSE";
        bool canceled = false;
        // canceled is read right after the emit, so a handler can only cancel if it runs directly.
        emit windowClosing(&canceled);
        if (canceled) {
            // The ignored close event keeps the window open.
            e->ignore();
            return true;
        }
        break;
    }
    case QEvent::PlatformSurface:
        if (static_cast<QPlatformSurfaceEvent *>(e)->surfaceEventType()
            == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            nativeDestroyed();
        else
            ensureFrameless(); // QML may assign flags after borderLess; the native window is not mapped yet
        break;
    default:
        break;
    }
    return QQuickWindow::event(e);
}

// The shared flag keeps windowDestroy to one emission between this method and the destructor.
// deleteLater defers deletion until the emit and the rest of this call are done.
void MxQuickWindow::nativeDestroyed()
{
    if (m_destroyEmitted)
        return;
    m_destroyEmitted = true;
    if (m_autoDelete)
        deleteLater();
    else
        qDebug() << "MxQuickWindow GCCollection.";
    emit windowDestroy();
    qDebug() << "WM_DESTROY";
}

void MxQuickWindow::mousePressEvent(QMouseEvent *e)
{
    if (m_borderLess && e->button() == Qt::LeftButton) {
        const int code = hitTest(e->pos());
        bool started = false;
        if (code == MxWindowHitTest::Caption)
            started = startSystemMove();
        else if (code != MxWindowHitTest::Client)
            started = startSystemResize(edgesOf(code));
        // If the platform cannot start the move or resize, the press goes on to normal handling.
        if (started) {
            e->accept();
            return;
        }
    }
    QQuickWindow::mousePressEvent(e);
}

void MxQuickWindow::mouseMoveEvent(QMouseEvent *e)
{
    // Only moves with no button held change the cursor. m_gripCursor makes unsetCursor run only
    // when the pointer leaves a grip, not on every move.
    if (m_borderLess && e->buttons() == Qt::NoButton) {
        const int code = hitTest(e->pos());
        const bool grip = code != MxWindowHitTest::Client && code != MxWindowHitTest::Caption;
        if (grip) {
            setCursor(cursorOf(code));
            m_gripCursor = true;
        } else if (m_gripCursor) {
            unsetCursor();
            m_gripCursor = false;
        }
    }
    QQuickWindow::mouseMoveEvent(e);
}
