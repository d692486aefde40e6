#pragma once

// QML registration of the player subsystem: CRTOTSYVideoPlayer and CRTOTSYVLCVideoPlayer in
// Tessaly.Cbe 1.0, and the media modules "QtAV" 1.7 and "VLCQt" 1.1 the player components import.
class PlayerQmlTypes
{
public:
    static void registerTypes();
};
