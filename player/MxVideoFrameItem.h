#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickItem>

// A Qt Quick item that draws the latest video frame handed to it. The video outputs of both
// media back ends derive from it; they differ only in where the frames come from.
class MxVideoFrameItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QObject* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(QSize frameSize READ frameSize NOTIFY frameSizeChanged)
public:
    enum FillMode { Stretch, PreserveAspectFit, PreserveAspectCrop };
    Q_ENUM(FillMode)

    explicit MxVideoFrameItem(QQuickItem* parent = nullptr);
    ~MxVideoFrameItem() override;

    QObject* source() const { return m_source; }
    void setSource(QObject* src);
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode m);
    QSize frameSize() const { return m_frame.size(); }
    QImage currentFrame() const { return m_frame; }
    // Frames drawn so far (counted when they reach the item).
    quint64 frameCount() const { return m_frameCount; }

public slots:
    void setFrame(const QImage& frame);

signals:
    void sourceChanged();
    void fillModeChanged();
    void frameSizeChanged();
    void frameArrived();

protected:
    // Connects the source's frame signal; a back end checks that the source is its own player.
    virtual bool attachSource(QObject* src) = 0;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QPointer<QObject> m_source;
    QMetaObject::Connection m_conn;
    FillMode m_fillMode = PreserveAspectFit;
    QImage m_frame;
    bool m_frameDirty = false;
    quint64 m_frameCount = 0;
};
