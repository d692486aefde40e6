/*
 * Moves one QML item into a new frameless, black, application-modal window shown full screen, and
 * moves it back when that window emits windowDestroy or when the helper is destroyed. fullScreen()
 * records the item's parent, its anchors.fill target and its geometry before reparenting it.
 * restore() reads those fields, clears them and emits restored(). One window exists at a time,
 * held in a QPointer that reads as null once the window object is deleted.
 */
#include "player/TSYFullScreenHelper.h"

#include "quick/MxQuickWindow.h"

#include <QQuickItem>

namespace {
// Reads the item's anchors group through its property; null for a null item or when the property
// holds no object.
QObject* anchorsOf(QQuickItem* item)
{
    return item ? item->property("anchors").value<QObject*>() : nullptr;
}
} // namespace

TSYFullScreenHelper::TSYFullScreenHelper(const QString& contentName, QObject* parent)
    : QObject(parent)
    , m_contentName(contentName)
{
}

TSYFullScreenHelper::~TSYFullScreenHelper()
{
    // The window must not take the player down with it.
    if (MxQuickWindow* wnd = m_wnd) {
        // Disconnected first so that closing the window cannot call restore() a second time on a
        // helper that is being destroyed.
        wnd->disconnect(this);
        restore();
        wnd->close();
    }
}

bool TSYFullScreenHelper::fullScreen(QQuickItem* player)
{
    // A second call while a window is up changes nothing and still reports success.
    if (m_wnd)
        return true;
    if (!player)
        return false;
    auto* wnd = new MxQuickWindow;
    wnd->setBorderLess(true);
    wnd->setFlags((wnd->flags() | Qt::Window | Qt::FramelessWindowHint)
                  & ~(Qt::WindowTitleHint | Qt::WindowSystemMenuHint));
    wnd->setModality(Qt::ApplicationModal);
    wnd->setColor(Qt::black);
    m_wnd = wnd;

    m_player = player;
    m_oldParent = player->parentItem();
    m_oldGeometry = QRectF(player->x(), player->y(), player->width(), player->height());
    QQuickItem* content = wnd->contentItem();
    content->setObjectName(m_contentName);
    QObject* anchors = anchorsOf(player);
    // Recorded before reparenting, because the fill is pointed at the window's content item just
    // below.
    m_oldFill = anchors ? anchors->property("fill").value<QQuickItem*>() : nullptr;
    player->setParentItem(content);
    if (anchors)
        anchors->setProperty("fill", QVariant::fromValue<QQuickItem*>(content));
    else {
        player->setPosition(QPointF(0, 0));
        player->setSize(content->size());
    }
    // Direct: restore() runs inside the signal's emission rather than later from the event loop.
    connect(wnd, &MxQuickWindow::windowDestroy, this, &TSYFullScreenHelper::restore, Qt::DirectConnection);
    wnd->showFullScreen();
    player->forceActiveFocus();
    return true;
}

void TSYFullScreenHelper::closeFullScreen()
{
    if (m_wnd)
        m_wnd->close();
}

void TSYFullScreenHelper::restore()
{
    if (m_wnd)
        m_wnd->disconnect(this);
    m_wnd.clear();
    QQuickItem* player = m_player;
    m_player.clear();
    if (!player)
        return;
    player->setParentItem(m_oldParent);
    if (QObject* anchors = anchorsOf(player))
        anchors->setProperty("fill", QVariant::fromValue<QQuickItem*>(m_oldFill));
    // Geometry is put back only when there was no fill target; an anchored item takes its size
    // from the fill again.
    if (!m_oldFill) {
        player->setPosition(m_oldGeometry.topLeft());
        player->setSize(m_oldGeometry.size());
    }
    if (m_oldParent)
        player->forceActiveFocus();
    m_oldParent.clear();
    m_oldFill.clear();
    emit restored();
}
