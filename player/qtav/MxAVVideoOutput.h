#pragma once

#include "player/MxVideoFrameItem.h"

// "VideoOutput2" of the QtAV module: shows the frames of a MediaPlayer.
class MxAVVideoOutput : public MxVideoFrameItem
{
    Q_OBJECT
public:
    explicit MxAVVideoOutput(QQuickItem* parent = nullptr);

protected:
    bool attachSource(QObject* src) override;
};
