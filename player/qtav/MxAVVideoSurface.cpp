/*
 * Turns each presented frame into an independent QImage and emits it. Only memory frames in the
 * three RGB32/ARGB32 formats are offered to the back end.
 */
#include "player/qtav/MxAVVideoSurface.h"

MxAVVideoSurface::MxAVVideoSurface(QObject* parent)
    : QAbstractVideoSurface(parent)
{
}

QList<QVideoFrame::PixelFormat> MxAVVideoSurface::supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const
{
    // Frames with a handle type are refused by offering no formats.
    if (type != QAbstractVideoBuffer::NoHandle)
        return {};
    return {QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32, QVideoFrame::Format_ARGB32_Premultiplied};
}

bool MxAVVideoSurface::present(const QVideoFrame& frame)
{
    QVideoFrame f(frame);
    if (!f.map(QAbstractVideoBuffer::ReadOnly))
        return false;
    const QImage::Format fmt = QVideoFrame::imageFormatFromPixelFormat(f.pixelFormat());
    QImage img;
    if (fmt != QImage::Format_Invalid)
        img = QImage(f.bits(), f.width(), f.height(), f.bytesPerLine(), fmt).copy();
    f.unmap();
    if (img.isNull())
        return false;
    emit frameReady(img);
    return true;
}
