/*
 * Registers the two media back ends' player and video output classes under the QML module names
 * and versions the player components import.
 */
#include "player/PlayerQmlTypes.h"

#include "player/qtav/MxAVMediaPlayer.h"
#include "player/qtav/MxAVVideoOutput.h"
#include "player/vlc/MxVlcPlayer.h"
#include "player/vlc/MxVlcVideoOutput.h"

#include <QtQml>

void PlayerQmlTypes::registerTypes()
{
    // The static flag makes every call after the first do nothing, so no type is registered twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    qmlRegisterType<MxAVMediaPlayer>("QtAV", 1, 7, "MediaPlayer");
    qmlRegisterType<MxAVVideoOutput>("QtAV", 1, 7, "VideoOutput2");

    qmlRegisterType<MxVlcPlayer>("VLCQt", 1, 1, "VlcPlayer");
    qmlRegisterType<MxVlcVideoOutput>("VLCQt", 1, 1, "VlcVideoOutput");
}
