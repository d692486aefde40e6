/*
 * A QObject record of one topic whose fields are exposed as meta-object properties.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A topic of the out-of-school classics work.
class WebApiGuoxuejingdianMLListItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int id MEMBER id NOTIFY itemChanged)
    Q_PROPERTY(QString type MEMBER type NOTIFY itemChanged)
    Q_PROPERTY(QString name MEMBER name NOTIFY itemChanged)
    Q_PROPERTY(int sort MEMBER sort NOTIFY itemChanged)
    Q_PROPERTY(bool is_top MEMBER is_top NOTIFY itemChanged)
public:
    Q_INVOKABLE explicit WebApiGuoxuejingdianMLListItem(QObject* parent = nullptr) : QObject(parent) {}

    int id = 0;
    QString type;
    QString name;
    int sort = 0;
    bool is_top = false;  // true only for "1"

signals:
    // Emitted for property writes through the meta-object that change a value; assigning the
    // fields directly, as the parser does, does not emit it.
    void itemChanged();
};
