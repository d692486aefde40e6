/*
 * Declares the record of one radical, filled field by field by WebApiYingbiBushouListResult from
 * its reply.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A radical with its demonstration video.
class WebApiYingbiBushouListItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString catalogname MEMBER catalogname NOTIFY itemChanged)
    Q_PROPERTY(QString medianame MEMBER medianame NOTIFY itemChanged)
    Q_PROPERTY(QString paths MEMBER paths NOTIFY itemChanged)
    Q_PROPERTY(QString fenbi_url MEMBER fenbi_url NOTIFY itemChanged)
    Q_PROPERTY(QString bs_img MEMBER bs_img NOTIFY itemChanged)
public:
    // Q_INVOKABLE lets the meta-object system build a record from the type alone.
    Q_INVOKABLE explicit WebApiYingbiBushouListItem(QObject* parent = nullptr) : QObject(parent) {}

    QString catalogname;
    QString medianame;
    QString paths;
    QString fenbi_url;
    QString bs_img;

signals:
    // Fires only on property writes that change a value, not on direct field writes.
    void itemChanged();
};
