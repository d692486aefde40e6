/*
 * Declares the length validator's bindable properties, which all share one changed signal. error
 * holds a text for display and is not consulted by validate.
 */
#pragma once

#include <QValidator>

// Accepts a text by its length in UTF-16 units; a too short text may still be edited.
class MxStringLengthValidator : public QValidator
{
    Q_OBJECT
    Q_PROPERTY(int min READ min WRITE setMin NOTIFY changed)
    Q_PROPERTY(int max READ max WRITE setMax NOTIFY changed)
    Q_PROPERTY(QString error READ error WRITE setError NOTIFY changed)
    Q_PROPERTY(bool allowEmptyString READ allowEmptyString WRITE setAllowEmptyString NOTIFY changed)
public:
    explicit MxStringLengthValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

    // When min exceeds max, shorter texts are Intermediate and the rest are Invalid, so no length
    // is accepted.
    int min() const { return m_min; }
    void setMin(int v);
    int max() const { return m_max; }
    void setMax(int v);
    QString error() const { return m_error; }
    void setError(const QString &v);
    bool allowEmptyString() const { return m_allowEmpty; }
    void setAllowEmptyString(bool v);

private:
    int m_min = 0;
    // The largest int, so there is no upper limit by default.
    int m_max = 2147483647;
    QString m_error;
    bool m_allowEmpty = false;
};
