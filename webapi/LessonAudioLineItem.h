#pragma once

#include <QString>

// One time-stamped text line of a lesson recording (milliseconds).
struct LessonAudioLineItem
{
    int seek = 0;  // from the start of the recording
    QString content;
    int length = 0;  // 0 when unknown
};
