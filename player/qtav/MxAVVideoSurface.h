#pragma once

#include <QAbstractVideoSurface>
#include <QImage>

// Receives decoded frames from Qt Multimedia in a format QImage reads and hands them on as images.
class MxAVVideoSurface : public QAbstractVideoSurface
{
    Q_OBJECT
public:
    explicit MxAVVideoSurface(QObject* parent = nullptr);

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType type = QAbstractVideoBuffer::NoHandle) const override;
    bool present(const QVideoFrame& frame) override;

signals:
    void frameReady(const QImage& frame);
};
