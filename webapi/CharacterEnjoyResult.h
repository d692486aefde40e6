#pragma once

#include "net/MxJsonResult.h"

#include <QHash>
#include <QStringList>

// Reply of the calligraphy appreciation of one character: picture folder, the character
// and the authors of each script.
class CharacterEnjoyResult : public MxJsonResult
{
    Q_OBJECT
public:
    // Script names by index, in the order of the calligraphy script types.
    static const QStringList scriptNames;

    explicit CharacterEnjoyResult(QNetworkReply* reply = nullptr, QObject* parent = nullptr);
    void deserializeContinue() override;

    QString file;
    QString word;
    QHash<int, QStringList> authors;  // script index 0..4 -> author names
};
