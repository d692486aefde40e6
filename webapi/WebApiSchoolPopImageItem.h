#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The pop-up image of the school; mapped from the reply by property name.
class WebApiSchoolPopImageItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString img MEMBER img NOTIFY itemChanged)
    Q_PROPERTY(int is_pop MEMBER is_pop NOTIFY itemChanged)
public:
    Q_INVOKABLE explicit WebApiSchoolPopImageItem(QObject* parent = nullptr) : QObject(parent) {}

    QString img;  // picture URL
    int is_pop = 0;  // how many more times to show it

signals:
    void itemChanged();
};
