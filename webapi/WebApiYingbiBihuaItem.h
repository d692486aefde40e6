/*
 * Declares the record of one basic stroke, read by property name, whose variants are held in
 * sub_cate.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include "webapi/WebApiYingbiBihuaSubCate.h"

// A basic stroke category with its variants (children of the item).
class WebApiYingbiBihuaItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString cate MEMBER cate NOTIFY itemChanged)
    Q_PROPERTY(QString cate_name MEMBER cate_name NOTIFY itemChanged)
    Q_PROPERTY(QString cate_img MEMBER cate_img NOTIFY itemChanged)
    Q_PROPERTY(QList<WebApiYingbiBihuaSubCate*> sub_cate MEMBER sub_cate NOTIFY itemChanged)
public:
    // Q_INVOKABLE lets the meta-object system call the constructor, so a record can be created
    // from its type alone.
    Q_INVOKABLE explicit WebApiYingbiBihuaItem(QObject* parent = nullptr) : QObject(parent) {}

    QString cate;
    QString cate_name;
    QString cate_img;
    // Holds only pointers; assigning this list does not reparent the variants it names.
    QList<WebApiYingbiBihuaSubCate*> sub_cate;

signals:
    // All four properties share this signal, which Qt emits on a property write that changes the
    // value; direct writes to the fields emit nothing.
    void itemChanged();
};
