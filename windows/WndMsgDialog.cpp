/*
 * Each setter stores the value and emits its change signal only when the value actually differs.
 */
#include "windows/WndMsgDialog.h"

WndMsgDialog::WndMsgDialog(QWindow *parent) : MxQuickWindow(parent) {}

void WndMsgDialog::setInfo(const QString &v)
{
    if (m_info == v)
        return;
    m_info = v;
    emit infoChange();
}

void WndMsgDialog::setInfoType(int v)
{
    if (m_infoType == v)
        return;
    m_infoType = v;
    emit infoTypeChange();
}
