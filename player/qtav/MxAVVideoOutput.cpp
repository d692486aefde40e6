/*
 * Attaches the output to an MxAVMediaPlayer, feeding each frameReady image to setFrame; any other
 * source returns false.
 */
#include "player/qtav/MxAVVideoOutput.h"

#include "player/qtav/MxAVMediaPlayer.h"

MxAVVideoOutput::MxAVVideoOutput(QQuickItem* parent)
    : MxVideoFrameItem(parent)
{
}

bool MxAVVideoOutput::attachSource(QObject* src)
{
    auto* player = qobject_cast<MxAVMediaPlayer*>(src);
    if (!player)
        return false;
    connect(player, &MxAVMediaPlayer::frameReady, this, &MxVideoFrameItem::setFrame);
    return true;
}
