/*
 * Declares the QML-visible book entry of a grade, with both fields as MEMBER properties sharing
 * itemChanged. The grade list creates each instance as a child of its grade.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A book of a calligraphy grade.
class WebApiShufaketangGradeBook : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString book MEMBER book NOTIFY itemChanged)
    Q_PROPERTY(QString book_name MEMBER book_name NOTIFY itemChanged)
public:
    Q_INVOKABLE explicit WebApiShufaketangGradeBook(QObject* parent = nullptr) : QObject(parent) {}

    QString book;
    QString book_name;

signals:
    void itemChanged();
};
