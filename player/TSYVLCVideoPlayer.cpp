/*
 * Hands full-screen requests to one TSYFullScreenHelper, owned as a child QObject and created with
 * tag() as the name of the window's content item.
 */
#include "player/TSYVLCVideoPlayer.h"

#include "player/TSYFullScreenHelper.h"
#include "quick/MxQuickWindow.h"

TSYVLCVideoPlayer::TSYVLCVideoPlayer(QObject* parent)
    : QObject(parent)
    , m_fullScreen(new TSYFullScreenHelper(tag(), this))
{
}

TSYVLCVideoPlayer::~TSYVLCVideoPlayer() = default;

bool TSYVLCVideoPlayer::fullScreen(QQuickItem* player)
{
    return m_fullScreen->fullScreen(player);
}

void TSYVLCVideoPlayer::closeFullScreen()
{
    m_fullScreen->closeFullScreen();
}
