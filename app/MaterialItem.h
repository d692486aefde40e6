/*
 * Declares a QObject holding one edition's id, name and audio flag as constant QML properties. The
 * default constructor leaves both strings empty and the flag false.
 */
#pragma once
#include <QObject>
#include <QString>

// One textbook edition of the list the web service offers.
class MaterialItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString vid READ vid CONSTANT)
    Q_PROPERTY(QString vname READ vname CONSTANT)
    Q_PROPERTY(bool audio_show READ audio_show CONSTANT)
public:
    explicit MaterialItem(QObject* parent = nullptr);
    MaterialItem(const QString& vid, const QString& vname, bool audioShow, QObject* parent = nullptr);

    QString vid() const { return m_vid; }
    QString vname() const { return m_vname; }
    // Exposed to QML under the service's own field name, audio_show; the loader fills it from a
    // text flag.
    bool audio_show() const { return m_audioShow; }

private:
    QString m_vid;
    QString m_vname;
    bool m_audioShow = false;
};
