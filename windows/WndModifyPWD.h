#pragma once

#include "quick/MxQuickWindow.h"

class WebApiUser;

// Password change of the signed-in teacher.
class WndModifyPWD : public MxQuickWindow
{
    Q_OBJECT
public:
    explicit WndModifyPWD(QWindow *parent = nullptr);

    // Ends with stateNotify(1, code, message); code 200 is success.
    Q_INVOKABLE void modifyPWD(const QString &pwd, const QString &npwd);

private:
    WebApiUser *m_api = nullptr;
};
