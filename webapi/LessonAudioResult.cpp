/*
 * Parses a lesson recording reply: deserializeContinue reads the titles and the video URL from the
 * data object, and parseLines turns the LRC text into heap line items that the destructor deletes.
 */
#include "webapi/LessonAudioResult.h"

#include <QRegularExpression>
#include <QTime>

LessonAudioResult::LessonAudioResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

LessonAudioResult::~LessonAudioResult()
{
    qDeleteAll(lines);
}

void LessonAudioResult::deserializeContinue()
{
    const QJsonObject o = dataObject();
    if (o.isEmpty())
        return;
    KEWEN = jsonString(o, QStringLiteral("KEWEN"));
    KWURL = jsonString(o, QStringLiteral("KWURL"));
    text_video_url = jsonString(o, QStringLiteral("text_video_url"));
    lines = parseLines(jsonString(o, QStringLiteral("content")));
}

QList<LessonAudioLineItem*> LessonAudioResult::parseLines(const QString& content)
{
    // When splitting on LF yields a single part, the text is split again on CR LF; any CR left at
    // a line end is chopped below.
    QStringList parts = content.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (parts.size() == 1)
        parts = content.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);

    // Group 1 holds "mm:ss.xx" or "hh:mm:ss.xx" and group 3 the text; lines without a leading
    // stamp are dropped.
    static const QRegularExpression re(QStringLiteral("^\\[((\\d{2}:)?\\d{2}:\\d{2}\\.\\d{2})\\](.*)"));
    const QTime zero(0, 0, 0);
    QList<LessonAudioLineItem*> out;
    for (QString part : parts) {
        // Text with CR LF line ends must not keep the CR in the shown line.
        if (part.endsWith(QLatin1Char('\r')))
            part.chop(1);
        const QRegularExpressionMatch m = re.match(part);
        if (!m.hasMatch())
            continue;
        // A stamp with hours fails the short format and is retried with hours; for example,
        // [01:02.00] gives 62000 ms.
        QTime t = QTime::fromString(m.captured(1), QStringLiteral("mm:ss.z"));
        if (!t.isValid())
            t = QTime::fromString(m.captured(1), QStringLiteral("hh:mm:ss.z"));
        auto* line = new LessonAudioLineItem;
        line->seek = t.isValid() ? zero.msecsTo(t) : 0;
        line->content = m.captured(3);
        line->length = 0;
        if (!out.isEmpty() && out.last()->seek > 0)
            out.last()->length = line->seek - out.last()->seek;
        out.append(line);
    }
    return out;
}
