/*
 * Declares the record of one stroke variant, whose public fields mirror a reply's keys so it can
 * be filled by property name. Every field is a property with MEMBER access, and all of them share
 * the one itemChanged signal, which Qt emits only when a write through the property system changes
 * a value. The Q_INVOKABLE constructor lets the meta-object system create a record from the type
 * alone.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A stroke variant (or a compound stroke) with its explanation and videos.
class WebApiYingbiBihuaSubCate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id NOTIFY itemChanged)
    Q_PROPERTY(QString cate MEMBER cate NOTIFY itemChanged)
    Q_PROPERTY(QString cate_name MEMBER cate_name NOTIFY itemChanged)
    Q_PROPERTY(QString cate_img MEMBER cate_img NOTIFY itemChanged)
    Q_PROPERTY(QString sub_cate MEMBER sub_cate NOTIFY itemChanged)
    Q_PROPERTY(QString sub_cate_name MEMBER sub_cate_name NOTIFY itemChanged)
    Q_PROPERTY(QString sub_cate_img MEMBER sub_cate_img NOTIFY itemChanged)
    Q_PROPERTY(QStringList text_content MEMBER text_content NOTIFY itemChanged)
    Q_PROPERTY(QString fenbi_url MEMBER fenbi_url NOTIFY itemChanged)
    Q_PROPERTY(QString yingbi_url MEMBER yingbi_url NOTIFY itemChanged)
    Q_PROPERTY(QString icon_url MEMBER icon_url NOTIFY itemChanged)
    Q_PROPERTY(QString main_url MEMBER main_url NOTIFY itemChanged)
    Q_PROPERTY(int sort MEMBER sort NOTIFY itemChanged)
    Q_PROPERTY(QString created_at MEMBER created_at NOTIFY itemChanged)
    Q_PROPERTY(QString updated_at MEMBER updated_at NOTIFY itemChanged)
public:
    // Callable through the meta-object system, so mapping code can build records by type.
    Q_INVOKABLE explicit WebApiYingbiBihuaSubCate(QObject* parent = nullptr) : QObject(parent) {}

    QString id;
    QString cate;
    QString cate_name;
    QString cate_img;
    QString sub_cate;
    QString sub_cate_name;
    QString sub_cate_img;
    // A list of texts, not one string, so the property takes several entries.
    QStringList text_content;
    QString fenbi_url;
    QString yingbi_url;
    QString icon_url;
    QString main_url;
    // The only number here; it stays 0 until a value is written.
    int sort = 0;
    // Both timestamps are kept as text and never parsed.
    QString created_at;
    QString updated_at;

signals:
    void itemChanged();
};
