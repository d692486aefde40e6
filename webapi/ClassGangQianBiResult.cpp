/*
 * Reads the is_show flag of the reply's data object into videoType; an empty object leaves it at
 * 0.
 */
#include "webapi/ClassGangQianBiResult.h"

ClassGangQianBiResult::ClassGangQianBiResult(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void ClassGangQianBiResult::deserializeContinue()
{
    const QJsonObject o = dataObject();
    if (o.isEmpty())
        return;
    videoType = jsonInt(o, QStringLiteral("is_show")) != 0 ? 2 : 1;
}
