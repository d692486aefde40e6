/*
 * Declares a QObject whose five fields are QML properties, read and written through plain getters
 * and setters that all notify through itemChanged.
 */
#pragma once

#include <QObject>
#include <QString>

// One lesson of the catalogue.
class KewenmuluItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString grade_id READ grade_id WRITE setGrade_id NOTIFY itemChanged)
    Q_PROPERTY(QString KEWEN READ KEWEN WRITE setKEWEN NOTIFY itemChanged)
    Q_PROPERTY(QString KWURL READ KWURL WRITE setKWURL NOTIFY itemChanged)
    Q_PROPERTY(int gradeID READ gradeID WRITE setGradeID NOTIFY itemChanged)
    Q_PROPERTY(int term READ term WRITE setTerm NOTIFY itemChanged)

public:
    // Q_INVOKABLE lets the meta-object system create the item without arguments; parent defaults
    // to none, so the creator owns it.
    Q_INVOKABLE explicit KewenmuluItem(QObject* parent = nullptr);
    KewenmuluItem(const QString& gradeId, const QString& kewen, const QString& kwurl, int gradeID, int term,
                  QObject* parent = nullptr);

    QString grade_id() const { return m_grade_id; }
    QString KEWEN() const { return m_KEWEN; }
    QString KWURL() const { return m_KWURL; }
    int gradeID() const { return m_gradeID; }
    int term() const { return m_term; }

    void setGrade_id(const QString& v);
    void setKEWEN(const QString& v);
    void setKWURL(const QString& v);
    void setGradeID(int v);
    void setTerm(int v);

signals:
    void itemChanged();

private:
    QString m_grade_id;
    QString m_KEWEN;
    QString m_KWURL;
    // The int fields start at 0 when the default constructor is used.
    int m_gradeID = 0;
    int m_term = 0;
};
