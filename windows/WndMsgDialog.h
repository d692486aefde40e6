/*
 * Message box window exposing two QML properties: the shown text and an integer kind starting at
 * 0. Each has its own change signal, so bindings refresh only on real changes.
 */
#pragma once

#include "quick/MxQuickWindow.h"

// The message box every window uses (opened by MxGlobal.messageBox).
class WndMsgDialog : public MxQuickWindow
{
    Q_OBJECT
    Q_PROPERTY(QString info READ info WRITE setInfo NOTIFY infoChange)
    Q_PROPERTY(int infoType READ infoType WRITE setInfoType NOTIFY infoTypeChange)
public:
    explicit WndMsgDialog(QWindow *parent = nullptr);

    QString info() const { return m_info; }
    void setInfo(const QString &v);
    int infoType() const { return m_infoType; }
    void setInfoType(int v);

signals:
    void infoChange();
    void infoTypeChange();

private:
    QString m_info;
    int m_infoType = 0;
};
