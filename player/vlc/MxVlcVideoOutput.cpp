/*
 * Attaches only to an MxVlcPlayer, returning false for any other source, and connects its
 * frameReady signal to setFrame.
 */
#include "player/vlc/MxVlcVideoOutput.h"

#include "player/vlc/MxVlcPlayer.h"

MxVlcVideoOutput::MxVlcVideoOutput(QQuickItem* parent)
    : MxVideoFrameItem(parent)
{
}

bool MxVlcVideoOutput::attachSource(QObject* src)
{
    auto* player = qobject_cast<MxVlcPlayer*>(src);
    if (!player)
        return false;
    connect(player, &MxVlcPlayer::frameReady, this, &MxVideoFrameItem::setFrame);
    return true;
}
