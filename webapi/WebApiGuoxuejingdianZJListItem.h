/*
 * A QObject record of one video section, its eight fields exposed as properties that share one
 * change signal.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A video section of an out-of-school topic.
class WebApiGuoxuejingdianZJListItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int id MEMBER id NOTIFY itemChanged)
    Q_PROPERTY(QString title MEMBER title NOTIFY itemChanged)
    Q_PROPERTY(int class_type MEMBER class_type NOTIFY itemChanged)
    Q_PROPERTY(QString video_url MEMBER video_url NOTIFY itemChanged)
    Q_PROPERTY(bool is_top MEMBER is_top NOTIFY itemChanged)
    Q_PROPERTY(int sort MEMBER sort NOTIFY itemChanged)
    Q_PROPERTY(int like_num MEMBER like_num NOTIFY itemChanged)
    Q_PROPERTY(int view_num MEMBER view_num NOTIFY itemChanged)
public:
    // Q_INVOKABLE makes the constructor callable through the meta-object, so items can be created
    // by type.
    Q_INVOKABLE explicit WebApiGuoxuejingdianZJListItem(QObject* parent = nullptr) : QObject(parent) {}

    int id = 0;
    QString title;
    int class_type = 0;
    QString video_url;
    bool is_top = false;  // true only for "1"
    int sort = 0;
    int like_num = 0;
    int view_num = 0;

signals:
    // Fires only for property writes through the meta-object that change a value, not for the
    // parser's direct assignments.
    void itemChanged();
};
