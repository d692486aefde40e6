/*
 * Stores one item's hit-test flag and notifies only when it actually changes.
 */
#include "quick/MxQuickWindowAttach.h"

MxQuickWindowAttach::MxQuickWindowAttach(QObject *parent) : QObject(parent) {}

void MxQuickWindowAttach::setHitTestVisible(bool v)
{
    if (m_hitTestVisible == v)
        return;
    m_hitTestVisible = v;
    emit hitTestVisibleChanged();
}
