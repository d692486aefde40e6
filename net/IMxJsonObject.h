#pragma once

#include <QByteArray>
#include <QString>

class QHttpMultiPart;
class QNetworkReply;

// Common face of request parameters and reply results.
class IMxJsonObject
{
public:
    virtual ~IMxJsonObject() = default;

    virtual QByteArray toJson() = 0;
    virtual QByteArray toFormData() = 0;
    // A new multipart body; the caller owns it.
    virtual QHttpMultiPart* toMultiPart() = 0;
    virtual void deserialize(const QByteArray& body) = 0;
    virtual void deserialize(const QString& text) = 0;
    virtual void deserialize(QNetworkReply* reply) = 0;
};
