#pragma once

#include "player/MxVideoFrameItem.h"

// "VlcVideoOutput" of the VLCQt module: shows the frames of a VlcPlayer.
class MxVlcVideoOutput : public MxVideoFrameItem
{
    Q_OBJECT
public:
    explicit MxVlcVideoOutput(QQuickItem* parent = nullptr);

protected:
    bool attachSource(QObject* src) override;
};
