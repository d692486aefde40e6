/*
 * Judges text only by its length. The setters emit the single changed signal only on a real
 * change.
 */
#include "quick/MxStringLengthValidator.h"

MxStringLengthValidator::MxStringLengthValidator(QObject *parent)
    : QValidator(parent), m_error(QStringLiteral("输入内容长度超出范围！"))
{
}

QValidator::State MxStringLengthValidator::validate(QString &input, int &) const
{
    const int length = input.length();
    if (length < m_min)
        return Intermediate;
    if (length > m_max)
        return Invalid;
    if (length > 0)
        return Acceptable;
    // Example: with min 2 and max 5, "a" is Intermediate, "abcdef" is Invalid and "abc" is
    // Acceptable. Empty text passes min 0 and is Acceptable only when allowEmptyString is set.
    return m_allowEmpty ? Acceptable : Intermediate;
}

void MxStringLengthValidator::setMin(int v)
{
    if (m_min == v)
        return;
    m_min = v;
    emit changed();
}

void MxStringLengthValidator::setMax(int v)
{
    if (m_max == v)
        return;
    m_max = v;
    emit changed();
}

void MxStringLengthValidator::setError(const QString &v)
{
    if (m_error == v)
        return;
    m_error = v;
    emit changed();
}

void MxStringLengthValidator::setAllowEmptyString(bool v)
{
    if (m_allowEmpty == v)
        return;
    m_allowEmpty = v;
    emit changed();
}
