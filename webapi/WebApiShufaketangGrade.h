/*
 * Declares the QML-visible calligraphy grade that WebApiShufaketangGradeList builds. Its books
 * list is exposed as a MEMBER property that shares the one itemChanged signal.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include "webapi/WebApiShufaketangGradeBook.h"

// A calligraphy grade with its books (children of the grade).
class WebApiShufaketangGrade : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString grade MEMBER grade NOTIFY itemChanged)
    Q_PROPERTY(QString grade_name MEMBER grade_name NOTIFY itemChanged)
    Q_PROPERTY(QList<WebApiShufaketangGradeBook*> books MEMBER books NOTIFY itemChanged)
public:
    Q_INVOKABLE explicit WebApiShufaketangGrade(QObject* parent = nullptr) : QObject(parent) {}

    QString grade;
    QString grade_name;
    // Holds raw pointers. The list builds these books as QObject children of this grade, so
    // deleting the grade frees them.
    QList<WebApiShufaketangGradeBook*> books;

signals:
    void itemChanged();
};
