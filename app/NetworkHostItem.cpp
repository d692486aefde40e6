/*
 * Setters store a host entry's name, address and chosen flag, and emit hostChanged only on a real
 * change.
 */
#include "app/NetworkHostItem.h"

NetworkHostItem::NetworkHostItem(QObject* parent) : QObject(parent) {}

NetworkHostItem::NetworkHostItem(const QString& name, const QString& url, bool checked, QObject* parent)
    : QObject(parent), m_name(name), m_url(url), m_checked(checked)
{
}

void NetworkHostItem::setName(const QString& v)
{
    // An equal value returns early, so setting the same value again emits nothing and no binding
    // re-runs.
    if (m_name == v)
        return;
    m_name = v;
    emit hostChanged();
}

void NetworkHostItem::setUrl(const QString& v)
{
    if (m_url == v)
        return;
    m_url = v;
    emit hostChanged();
}

void NetworkHostItem::setChecked(bool v)
{
    if (m_checked == v)
        return;
    m_checked = v;
    emit hostChanged();
}
