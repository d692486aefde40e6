#pragma once

#include "net/MxJsonResult.h"
#include "webapi/LessonAudioLineItem.h"

#include <QList>

// Reply of a lesson recording with its time-stamped text (LRC lines "[mm:ss.xx]text",
// hours allowed); owns its lines.
class LessonAudioResult : public MxJsonResult
{
    Q_OBJECT
public:
    explicit LessonAudioResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    ~LessonAudioResult() override;
    void deserializeContinue() override;

    // The lines of an LRC text in order; the lengths run up to the next line's start.
    static QList<LessonAudioLineItem*> parseLines(const QString& content);

    QString KEWEN;
    QString KWURL;
    QList<LessonAudioLineItem*> lines;
    QString text_video_url;
};
