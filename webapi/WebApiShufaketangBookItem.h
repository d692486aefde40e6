/*
 * Declares the QML-visible lesson-video record that WebApiShufaketangBookItemList fills. Every
 * field is a MEMBER property sharing the one itemChanged signal. The Q_INVOKABLE constructor lets
 * the meta-object system create instances.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A lesson video of a calligraphy book.
class WebApiShufaketangBookItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id NOTIFY itemChanged)
    Q_PROPERTY(QString grade MEMBER grade NOTIFY itemChanged)
    Q_PROPERTY(QString book MEMBER book NOTIFY itemChanged)
    Q_PROPERTY(QString title MEMBER title NOTIFY itemChanged)
    Q_PROPERTY(QString url MEMBER url NOTIFY itemChanged)
    Q_PROPERTY(QString grade_name MEMBER grade_name NOTIFY itemChanged)
    Q_PROPERTY(QString book_name MEMBER book_name NOTIFY itemChanged)
    Q_PROPERTY(int state MEMBER state NOTIFY itemChanged)
public:
    Q_INVOKABLE explicit WebApiShufaketangBookItem(QObject* parent = nullptr) : QObject(parent) {}

    QString id;
    QString grade;
    QString book;
    QString title;
    QString url;  // video address
    QString grade_name;
    QString book_name;
    // state is not read from the reply; the list computes it by looking up this item's id.
    int state = 0;  // 1 when listed in disable_id

signals:
    // Property writes through the meta-object system emit this signal, but direct C++ assignments,
    // as the list makes, do not.
    void itemChanged();
};
