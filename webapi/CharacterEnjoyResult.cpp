/*
 * Parses a calligraphy appreciation reply: the constructor deserializes a given reply, and
 * deserializeContinue reads the data object into the picture folder, the character and the author
 * lists of each script.
 */
#include "webapi/CharacterEnjoyResult.h"

const QStringList CharacterEnjoyResult::scriptNames = {
    QStringLiteral("楷书"), QStringLiteral("行书"), QStringLiteral("草书"), QStringLiteral("隶书"), QStringLiteral("篆书"),
};

CharacterEnjoyResult::CharacterEnjoyResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void CharacterEnjoyResult::deserializeContinue()
{
    const QJsonObject o = dataObject();
    if (o.isEmpty())
        return;
    file = jsonString(o, QStringLiteral("file"));
    word = jsonString(o, QStringLiteral("word"));
    // Keys author1 to author5 fill indices 0 to 4; "a/b" gives two names, and an empty value gives
    // an empty list.
    for (int n = 1; n <= 5; ++n) {
        const QString names = jsonString(o, QStringLiteral("author%1").arg(n));
        authors.insert(n - 1, names.split(QLatin1Char('/'), Qt::SkipEmptyParts));
    }
}
