/*
 * A QObject record of one character-family class; all five fields are text properties.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A character-family class.
class WebApiHanzijiazuClass : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id NOTIFY itemChanged)
    Q_PROPERTY(QString type MEMBER type NOTIFY itemChanged)
    Q_PROPERTY(QString name MEMBER name NOTIFY itemChanged)
    Q_PROPERTY(QString banner MEMBER banner NOTIFY itemChanged)
    Q_PROPERTY(QString family_name MEMBER family_name NOTIFY itemChanged)
public:
    Q_INVOKABLE explicit WebApiHanzijiazuClass(QObject* parent = nullptr) : QObject(parent) {}

    QString id;
    QString type;
    QString name;
    QString banner;  // image address
    QString family_name;

signals:
    // Sent for changed values written as properties through the meta-object; direct field
    // assignment does not send it.
    void itemChanged();
};
