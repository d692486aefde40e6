/*
 * Sends the signed-in teacher's password change through a user API object the window creates in
 * its constructor. The outcome always reaches the screen as stateNotify(1, code, message), whether
 * the server answered or the request was refused before sending.
 */
#include "windows/WndModifyPWD.h"

#include "net/MxJsonResult.h"
#include "webapi/ModifyPasswordParam.h"
#include "webapi/WebApiUser.h"

#include <QPointer>

WndModifyPWD::WndModifyPWD(QWindow *parent) : MxQuickWindow(parent)
{
    m_api = new WebApiUser(this, this);
}

void WndModifyPWD::modifyPWD(const QString &pwd, const QString &npwd)
{
    ModifyPasswordParam param;
    param.password = pwd;
    param.newpassword = npwd;
    // The reply may arrive after the window is closed; the guarded pointer is null then and
    // nothing is emitted.
    QPointer<WndModifyPWD> self(this);
    MxHttpRequest *req = m_api->modifyPassword(&param, [self](QObject *, QNetworkReply *reply) {
        MxJsonResult result(reply);
        if (self)
            emit self->stateNotify(1, result.code, result.msg);
    });
    // Refused before sending (nobody signed in): the screen still needs its answer.
    if (!req)
        emit stateNotify(1, MxJsonResult::CodeTokenInvalid, QStringLiteral("登录已失效，请重新登录后再试！"));
}
