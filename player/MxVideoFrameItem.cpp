/*
 * Draws the latest video frame as a texture over a black rectangle. Frames come in through
 * setFrame, which stores the image, marks it dirty and schedules a repaint. updatePaintNode then
 * builds or reuses the node pair, uploads a texture only when the frame changed, and places it by
 * fill mode. Subclasses supply attachSource to connect their player's frame signal.
 */
#include "player/MxVideoFrameItem.h"

#include <QQuickWindow>
#include <QSGSimpleRectNode>
#include <QSGSimpleTextureNode>

MxVideoFrameItem::MxVideoFrameItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

MxVideoFrameItem::~MxVideoFrameItem() = default;

void MxVideoFrameItem::setSource(QObject* src)
{
    if (m_source == src)
        return;
    // Every connection from the old source to this item is removed, so its frames stop arriving.
    if (m_source)
        m_source->disconnect(this);
    m_source = src;
    // When a subclass refuses the source, the property reads as null while sourceChanged is still
    // emitted.
    if (src && !attachSource(src))
        m_source = nullptr;
    setFrame(QImage());
    emit sourceChanged();
}

void MxVideoFrameItem::setFillMode(FillMode m)
{
    if (m_fillMode == m)
        return;
    m_fillMode = m;
    update();
    emit fillModeChanged();
}

void MxVideoFrameItem::setFrame(const QImage& frame)
{
    const bool sizeChanged = frame.size() != m_frame.size();
    m_frame = frame;
    m_frameDirty = true;
    // A null frame clears the picture but does not count, so clearing on a source change leaves
    // the count unchanged.
    if (!frame.isNull())
        ++m_frameCount;
    update();
    if (sizeChanged)
        emit frameSizeChanged();
    emit frameArrived();
}

void MxVideoFrameItem::geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChanged(newGeometry, oldGeometry);
    update();
}

QSGNode* MxVideoFrameItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // Node tree: a black backdrop with the picture as its child.
    auto* bg = static_cast<QSGSimpleRectNode*>(old);
    // On the first call there is no node; later calls get back the backdrop returned last time.
    if (!bg) {
        bg = new QSGSimpleRectNode(boundingRect(), Qt::black);
    }
    bg->setRect(boundingRect());

    QSGSimpleTextureNode* tex = bg->childCount() ? static_cast<QSGSimpleTextureNode*>(bg->firstChild()) : nullptr;
    // With no frame or a zero size, the texture child is removed and deleted, so its texture is
    // freed and only the black backdrop stays.
    if (m_frame.isNull() || width() <= 0 || height() <= 0) {
        if (tex) {
            bg->removeChildNode(tex);
            delete tex;
        }
        m_frameDirty = false;
        return bg;
    }
    if (!tex) {
        tex = new QSGSimpleTextureNode;
        tex->setOwnsTexture(true);
        tex->setFiltering(QSGTexture::Linear);
        bg->appendChildNode(tex);
        m_frameDirty = true;
    }
    // A new texture is created only for a new frame or a new node; resizing alone reuses the
    // uploaded one.
    if (m_frameDirty) {
        tex->setTexture(window()->createTextureFromImage(m_frame));
        m_frameDirty = false;
    }
    const QSizeF img = m_frame.size();
    QRectF target = boundingRect();
    QRectF sourceRect(QPointF(0, 0), img);
    // Fit scales the image inside the item and centres it. For example, 1920x1080 in 400x400 gives
    // 400x225 at y 87.5, with black bars above and below.
    if (m_fillMode == PreserveAspectFit) {
        const QSizeF s = img.scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    } else if (m_fillMode == PreserveAspectCrop) {
        const QSizeF s = target.size().scaled(img, Qt::KeepAspectRatio);
        sourceRect = QRectF(QPointF((img.width() - s.width()) / 2, (img.height() - s.height()) / 2), s);
    }
    tex->setRect(target);
    tex->setSourceRect(sourceRect);
    return bg;
}
