/*
 * Constructors of the edition record; its three values are fixed at construction and have no
 * setters.
 */
#include "app/MaterialItem.h"

MaterialItem::MaterialItem(QObject* parent) : QObject(parent) {}

MaterialItem::MaterialItem(const QString& vid, const QString& vname, bool audioShow, QObject* parent)
    : QObject(parent), m_vid(vid), m_vname(vname), m_audioShow(audioShow)
{
}
