/*
 * Controls the lesson catalogue screen. When the main window is set, it takes the parameters
 * handed over under kwml_param; loadMulu fetches the lesson list with them and splits the result
 * into a left and a right column that QML reads as object lists. The view owns the lesson items
 * and the parameters and deletes both. Picking a lesson passes it to the next screen as a view
 * parameter. The loadMulu request is registered by name so that closing or destroying the view
 * aborts it, and its callback holds only a QPointer to the view.
 */
#include "views/ViewKewenmulu.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include "net/MxHttpRequest.h"
#include "webapi/MaterialCatalogListResult.h"
#include "webapi/MaterialsParam.h"
#include "webapi/WebApiMaterials.h"
#include "windows/WndMain.h"

namespace {
const char kLoadMulu[] = "loadMulu";

QList<QObject*> asObjects(const QList<KewenmuluItem*>& items)
{
    QList<QObject*> out;
    out.reserve(items.size());
    for (KewenmuluItem* i : items)
        out.append(i);
    return out;
}
}

ViewKewenmulu::ViewKewenmulu(QObject* parent)
    : ViewBase(parent)
{
    // QML hands lessons back to openShengzi().
    qRegisterMetaType<KewenmuluItem*>("KewenmuluItem*");
    m_api = new WebApiMaterials(this, this);
}

ViewKewenmulu::~ViewKewenmulu()
{
    removeRequest(QString(), 0, true);
    // A lesson handed to the next screen but never taken must not stay behind us.
    if (WndMain* w = wndMain()) {
        // This runs before clearMulu, which deletes these same items.
        for (KewenmuluItem* i : m_muluL + m_muluR)
            w->dropViewParam(QStringLiteral("ViewKewenShengzi"), i);
    }
    clearMulu();
    delete m_param;
    m_param = nullptr;
}

QList<QObject*> ViewKewenmulu::muluL() const
{
    return asObjects(m_muluL);
}

QList<QObject*> ViewKewenmulu::muluR() const
{
    return asObjects(m_muluR);
}

int ViewKewenmulu::nianji() const
{
    return m_param ? m_param->grade_id : 0;
}

int ViewKewenmulu::sxc() const
{
    return m_param ? m_param->term : 0;
}

void ViewKewenmulu::onWndMainSet(WndMain* wnd)
{
    // From here on the view owns m_param and deletes it in the destructor.
    m_param = wnd->takeViewParam<MaterialsParam>(QStringLiteral("kwml_param"));
    if (m_param) {
        emit nianjiChanged();
        emit sxcChanged();
        return;
    }
    showError(QStringLiteral("无目录列表参数，请返回重新操作！"));
    // The page may still be entering the stack; go back once that is over.
    QPointer<ViewKewenmulu> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->goBack();
    });
}

void ViewKewenmulu::goBack()
{
    if (WndMain* w = wndMain())
        w->goView(WndMain::VT_Shengzitongbu, WndMain::VT_NONE);
}

void ViewKewenmulu::clearMulu()
{
    qDeleteAll(m_muluL);
    qDeleteAll(m_muluR);
    m_muluL.clear();
    m_muluR.clear();
}

void ViewKewenmulu::fillMulu(const QList<KewenmuluItem*>& lessons)
{
    clearMulu();
    const int n = lessons.size();
    // The left column takes the extra item on odd counts: 5 lessons give h = 3, so indices 0-2 go
    // left and 3-4 go right. With 0 lessons both columns stay empty, but the view still notifies.
    const int h = (n + 1) / 2;
    for (int i = 0; i < n; ++i) {
        KewenmuluItem* item = lessons.at(i);
        // Parenting to the view keeps each item alive with it; clearMulu deletes the items before
        // the next fill.
        item->setParent(this);
        if (i < h)
            m_muluL.append(item);
        else
            m_muluR.append(item);
    }
    emit muluChanged();
    stateNotify(NT_LoadMulu, 0);
}

void ViewKewenmulu::loadMulu()
{
    if (!m_param)
        return;
    QPointer<ViewKewenmulu> self(this);
    MxHttpRequest* req = m_api->getCatalogList(m_param, [self](QObject*, QNetworkReply* reply) {
        MaterialCatalogListResult result(reply);
        // -1002 is checked before self, so a cancelled request, including one aborted by the
        // destructor, returns without touching the view.
        if (result.code == -1002) {
            qDebug() << "请求已取消！！！";
            return;
        }
        if (!self)
            return;
        if (result.code == 200) {
            QList<KewenmuluItem*> lessons;
            for (const auto* rec : result.list) {
                lessons.append(new KewenmuluItem(rec->grade_id, rec->KEWEN, rec->KWURL, rec->gradeID, rec->term));
            }
            self->removeRequest(QString::fromLatin1(kLoadMulu), 0, true);
            self->fillMulu(lessons);
            return;
        }
        // On failure the entry is dropped without aborting, because this reply is the one being
        // handled; then the error is shown and the screen goes back.
        self->removeRequest(QString::fromLatin1(kLoadMulu), result.code, false);
        self->showError(result.msg);
        self->goBack();
    });
    // A null request means nothing was started, so nothing is registered.
    if (req)
        registerRequest(QString::fromLatin1(kLoadMulu), req);
}

void ViewKewenmulu::openShengzi(KewenmuluItem* kewen)
{
    if (!kewen)
        return;
    WndMain* w = wndMain();
    if (!w)
        return;
    // The lesson stays owned by this view; the destructor drops the parameter if the next screen
    // never takes it.
    w->putViewParam<KewenmuluItem>(QStringLiteral("ViewKewenShengzi"), kewen, false);
    w->goView(WndMain::VT_NONE, WndMain::VT_KewenShengzi);
}

void ViewKewenmulu::closeMulu()
{
    removeRequest(QString(), 0, true);
    goBack();
}
