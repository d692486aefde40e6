#pragma once

// QML registration of the media modules "QtAV" 1.7 and "VLCQt" 1.1 that the player components
// import; the player companions themselves are in the application's one type list.
class PlayerQmlTypes
{
public:
    static void registerTypes();
};
