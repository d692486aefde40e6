/*
 * A QObject record of one lesson video with eight text properties and a word list, all sharing one
 * change signal.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A lesson video of a character-family class.
class WebApiHanzijiazuClassItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id NOTIFY itemChanged)
    Q_PROPERTY(QString class_type MEMBER class_type NOTIFY itemChanged)
    Q_PROPERTY(QString directory_type MEMBER directory_type NOTIFY itemChanged)
    Q_PROPERTY(QString directory_name MEMBER directory_name NOTIFY itemChanged)
    Q_PROPERTY(QString url MEMBER url NOTIFY itemChanged)
    Q_PROPERTY(QString cover_url MEMBER cover_url NOTIFY itemChanged)
    Q_PROPERTY(QString title MEMBER title NOTIFY itemChanged)
    Q_PROPERTY(QString set_name MEMBER set_name NOTIFY itemChanged)
    Q_PROPERTY(QStringList words MEMBER words NOTIFY itemChanged)
public:
    // Q_INVOKABLE exposes the constructor to the meta-object, so items can be created by type
    // name.
    Q_INVOKABLE explicit WebApiHanzijiazuClassItem(QObject* parent = nullptr) : QObject(parent) {}

    QString id;
    QString class_type;
    QString directory_type;
    QString directory_name;
    QString url;  // video address
    QString cover_url;
    QString title;
    QString set_name;
    QStringList words;  // in reply order

signals:
    // Emitted only when a property write through the meta-object changes a value; direct member
    // writes stay silent.
    void itemChanged();
};
