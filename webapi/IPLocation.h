#pragma once

#include <QObject>
#include <QString>

class QNetworkReply;

// Public IP location of the machine, filled field by field from a lookup reply.
class IPLocation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString query MEMBER query NOTIFY locationChanged)
    Q_PROPERTY(QString status MEMBER status NOTIFY locationChanged)
    Q_PROPERTY(QString country MEMBER country NOTIFY locationChanged)
    Q_PROPERTY(QString countryCode MEMBER countryCode NOTIFY locationChanged)
    Q_PROPERTY(QString region MEMBER region NOTIFY locationChanged)
    Q_PROPERTY(QString regionName MEMBER regionName NOTIFY locationChanged)
    Q_PROPERTY(QString city MEMBER city NOTIFY locationChanged)
    Q_PROPERTY(QString zip MEMBER zip NOTIFY locationChanged)
    Q_PROPERTY(double lat MEMBER lat NOTIFY locationChanged)
    Q_PROPERTY(double lon MEMBER lon NOTIFY locationChanged)
    Q_PROPERTY(QString timezone MEMBER timezone NOTIFY locationChanged)
    Q_PROPERTY(QString isp MEMBER isp NOTIFY locationChanged)
    Q_PROPERTY(QString org MEMBER org NOTIFY locationChanged)
    Q_PROPERTY(QString as MEMBER as NOTIFY locationChanged)
public:
    explicit IPLocation(QNetworkReply* reply = nullptr, QObject* parent = nullptr);

    // Sets every property named like a member of the JSON object; false when it is no object.
    bool fromJson(const QString& jsonText);

    QString query;
    QString status;
    QString country;
    QString countryCode;
    QString region;
    QString regionName;
    QString city;
    QString zip;
    double lat = 0;
    double lon = 0;
    QString timezone;
    QString isp;
    QString org;
    QString as;

signals:
    void locationChanged();
};
