/*
 * One video server entry for QML; all three properties share the single hostChanged signal, so a
 * change to any one of them re-evaluates every binding on the item.
 */
#pragma once
#include <QObject>
#include <QString>

// One video server: display name, address without scheme, and whether it is the chosen one.
class NetworkHostItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY hostChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY hostChanged)
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY hostChanged)
public:
    explicit NetworkHostItem(QObject* parent = nullptr);
    NetworkHostItem(const QString& name, const QString& url, bool checked, QObject* parent = nullptr);

    QString name() const { return m_name; }
    QString url() const { return m_url; }
    bool checked() const { return m_checked; }

    void setName(const QString& v);
    void setUrl(const QString& v);
    void setChecked(bool v);

signals:
    void hostChanged();

private:
    QString m_name;
    QString m_url;
    // Default false, so an item built with the one-argument constructor is never the chosen
    // server.
    bool m_checked = false;
};
