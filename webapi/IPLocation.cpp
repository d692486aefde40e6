/*
 * Fills the location from a lookup reply: each JSON key that names a property of this class is
 * written through the meta-object.
 */
#include "webapi/IPLocation.h"

#include "net/MxJson.h"

#include <QMetaProperty>
#include <QNetworkReply>

IPLocation::IPLocation(QNetworkReply* reply, QObject* parent) : QObject(parent)
{
    // A reply with an error or no bytes leaves every field at its default.
    if (reply && reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0)
        fromJson(QString::fromUtf8(reply->readAll()));
}

bool IPLocation::fromJson(const QString& jsonText)
{
    return MxJson::forEachField(jsonText, [this](const QString& key, const QVariant& value) {
        const int idx = metaObject()->indexOfProperty(key.toUtf8().constData());
        // Skips unknown keys (index -1) and properties inherited from QObject, such as objectName.
        if (idx >= metaObject()->propertyOffset())
            metaObject()->property(idx).write(this, value);
    });
}
