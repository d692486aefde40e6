#pragma once

#include "net/IMxJsonObject.h"

#include <QMap>
#include <QObject>
#include <QString>

// Request parameters: a key/value text map that goes out as multipart form-data,
// one part per key in ascending key order whatever the order of addParam calls.
class MxJsonParam : public QObject, public IMxJsonObject
{
    Q_OBJECT
public:
    explicit MxJsonParam(QObject* parent = nullptr);

    void addParam(const QString& key, const QString& value);
    const QMap<QString, QString>& params() const { return m_params; }

    QByteArray toJson() override;
    QByteArray toFormData() override;
    QHttpMultiPart* toMultiPart() override;
    void deserialize(const QByteArray& body) override;
    void deserialize(const QString& text) override;
    void deserialize(QNetworkReply* reply) override;

private:
    QMap<QString, QString> m_params;
};
