/*
 * Constructors and setters of the lesson item exposed to QML. Each setter returns early when the
 * value is unchanged and otherwise emits itemChanged, the one notify signal that all five
 * properties share, so any change makes QML re-read every binding on the item.
 */
#include "views/KewenmuluItem.h"

KewenmuluItem::KewenmuluItem(QObject* parent)
    : QObject(parent)
{
}

KewenmuluItem::KewenmuluItem(const QString& gradeId, const QString& kewen, const QString& kwurl, int gradeID,
                             int term, QObject* parent)
    : QObject(parent)
    , m_grade_id(gradeId)
    , m_KEWEN(kewen)
    , m_KWURL(kwurl)
    , m_gradeID(gradeID)
    , m_term(term)
{
}

void KewenmuluItem::setGrade_id(const QString& v)
{
    if (v == m_grade_id)
        return;
    m_grade_id = v;
    emit itemChanged();
}

void KewenmuluItem::setKEWEN(const QString& v)
{
    if (v == m_KEWEN)
        return;
    m_KEWEN = v;
    emit itemChanged();
}

void KewenmuluItem::setKWURL(const QString& v)
{
    if (v == m_KWURL)
        return;
    m_KWURL = v;
    emit itemChanged();
}

void KewenmuluItem::setGradeID(int v)
{
    if (v == m_gradeID)
        return;
    m_gradeID = v;
    emit itemChanged();
}

void KewenmuluItem::setTerm(int v)
{
    if (v == m_term)
        return;
    m_term = v;
    emit itemChanged();
}
