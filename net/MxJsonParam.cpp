/*
 * Holds request parameters as a key-to-text map and turns them into a multipart form-data body;
 * the JSON, form-data and deserialize members return empty results or do nothing. A key added
 * twice keeps only its last value, because QMap::insert replaces it.
 */
#include "net/MxJsonParam.h"

#include <QHttpMultiPart>
#include <QHttpPart>
#include <QNetworkRequest>

MxJsonParam::MxJsonParam(QObject* parent) : QObject(parent) {}

void MxJsonParam::addParam(const QString& key, const QString& value)
{
    m_params.insert(key, value);
}

QByteArray MxJsonParam::toJson()
{
    return {};
}

QByteArray MxJsonParam::toFormData()
{
    return {};
}

QHttpMultiPart* MxJsonParam::toMultiPart()
{
    // The multipart object has no parent, so the caller owns it and must delete it. Parts follow
    // ascending key order, and each value is sent as UTF-8.
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(it.key()));
        part.setBody(it.value().toUtf8());
        multi->append(part);
    }
    return multi;
}

void MxJsonParam::deserialize(const QByteArray&) {}
void MxJsonParam::deserialize(const QString&) {}
void MxJsonParam::deserialize(QNetworkReply*) {}
