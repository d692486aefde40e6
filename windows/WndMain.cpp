/*
 * Backs the main QML window. Views are switched by number through viewFile and a QML function
 * goViewQML, and parameters for the next view are kept in m_viewParams under string keys together
 * with a dispose function for each owned object. It also switches the video server, deletes cached
 * mp4 files and restarts the program when a reply reports the token invalid. Closing is held back:
 * the first close sends softExit, and the window quits on whichever comes first, the reply or a
 * timer of g_exitWaitMs.
 */
#include "windows/WndMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QQmlContext>
#include <QSettings>
#include <QTimer>

#include "app/AppEnvironment.h"
#include "app/MxQmlGlobalVar.h"
#include "app/StartupChecks.h"
#include "app/NetworkHostItem.h"
#include "app/MaterialItem.h"
#include "db/MainDBContext.h"
#include "webapi/MaterialsParam.h"
#include "webapi/WebApiMaterials.h"
#include "net/MxJsonResult.h"
#include "windows/WndProcessActions.h"

namespace {
// Close wait in milliseconds when the server does not answer; shared by every main window and
// changed through setExitWaitMs.
int g_exitWaitMs = 5000;
}

WndMain::WndMain(QWindow* parent)
    : MxQuickWindow(parent)
    , m_global(MxQmlGlobalVar::instance())
{
    // Owned by the window through Qt parenting.
    m_materials = new WebApiMaterials(this, this);
    if (m_global)
        connect(m_global, &MxQmlGlobalVar::tokenInvalid, this, &WndMain::tokenInvalid);
}

WndMain::~WndMain()
{
    // Each entry with a dispose function is freed here; an entry without one is not owned by the
    // window.
    for (auto it = m_viewParams.begin(); it != m_viewParams.end(); ++it) {
        if (it->dispose)
            it->dispose(it->ptr);
    }
    m_viewParams.clear();
}

// An unknown view type maps to an empty path.
QString WndMain::viewFile(int viewType)
{
    switch (viewType) {
    case VT_Shengzitongbu: return QStringLiteral("Views/ViewShengzitongbu.qml");
    case VT_Kewenmulu: return QStringLiteral("Views/ViewKewenmulu.qml");
    case VT_KewenShengzi: return QStringLiteral("Views/ViewKewenShengzi.qml");
    case VT_KewenLangdu: return QStringLiteral("Views/ViewKewenLangdu.qml");
    case VT_BanjiMgr: return QStringLiteral("Views/ViewBanjiMgr.qml");
    case VT_ZuoyeMgr: return QStringLiteral("Views/ViewZuoyeMgr.qml");
    case VT_ShengziDetail: return QStringLiteral("Views/ViewShengziDetail.qml");
    case VT_XieziZishi: return QStringLiteral("Views/ViewXieziZishi.qml");
    case VT_Guoxuejingdian: return QStringLiteral("Views/ViewGuoxuejingdian.qml");
    case VT_JibenBH: return QStringLiteral("Views/ViewJibenBH.qml");
    case VT_PianpangBS: return QStringLiteral("Views/ViewPianpangBS.qml");
    case VT_ShengziCX: return QStringLiteral("Views/ViewShengziCX.qml");
    default: return QString();
    }
}

void WndMain::goView(int popto, int pushto)
{
    callGoViewQML(viewFile(popto), viewFile(pushto));
}

void WndMain::callGoViewQML(const QString& popto, const QString& pushto)
{
    // Calls a QML function by name; this fails when the loaded QML defines no goViewQML taking two
    // variants.
    const bool ok = QMetaObject::invokeMethod(this, "goViewQML", Q_ARG(QVariant, QVariant(popto)),
                                              Q_ARG(QVariant, QVariant(pushto)));
    if (!ok)
        qDebug() << "WndMain::goView: goViewQML not available";
}

void WndMain::storeViewParam(const QString& key, const Entry& e)
{
    // Replacing a key disposes of the old object unless it is the same pointer, so storing one
    // object twice does not free it.
    auto it = m_viewParams.find(key);
    if (it != m_viewParams.end()) {
        // Copied before erasing, because the iterator is invalid afterwards.
        Entry old = it.value();
        m_viewParams.erase(it);
        if (old.dispose && old.ptr != e.ptr)
            old.dispose(old.ptr);
    }
    m_viewParams.insert(key, e);
}

void WndMain::dropViewParam(const QString& key, const void* object)
{
    auto it = m_viewParams.find(key);
    // Only the stored pointer can be dropped, so a caller holding an older object cannot free a
    // newer one under the same key.
    if (it == m_viewParams.end() || it->ptr != object)
        return;
    Entry e = it.value();
    m_viewParams.erase(it);
    if (e.dispose)
        e.dispose(e.ptr);
}

WndMain::Entry WndMain::takeEntry(const QString& key)
{
    // Ownership passes to the caller; a missing key gives a default-constructed Entry.
    return m_viewParams.take(key);
}

void WndMain::prepareKewenmulu(int njid, int kwtype)
{
    auto* param = new MaterialsParam();
    param->term = kwtype;
    param->grade_id = njid;
    MaterialItem* m = m_global ? m_global->material() : nullptr;
    // The material id is 0 when no material is selected or its vid is not a number.
    param->material_id = m ? m->vid().toInt() : 0;
    putViewParam<MaterialsParam>(QStringLiteral("kwml_param"), param, true);
    // An empty popto leaves the current view and only pushes the text list.
    callGoViewQML(QString(), viewFile(VT_Kewenmulu));
}

void WndMain::openModPWD()
{
    openWnd(QStringLiteral("qrc:/Windows/WndModifyPWD.qml"), this, true);
}

void WndMain::openAbout()
{
    openWnd(QStringLiteral("qrc:/Windows/WndAbout.qml"), this, true);
}

void WndMain::openLianxi()
{
    openWnd(QStringLiteral("qrc:/Windows/WndContract.qml"), this, true);
}

void WndMain::svrHostChange(const QString& url)
{
    if (!m_global)
        return;
    NetworkHostItem* oldItem = nullptr;
    NetworkHostItem* newItem = nullptr;
    // The checked item becomes oldItem; only an unchecked item can match url, so choosing the
    // current server leaves newItem null and nothing changes.
    for (NetworkHostItem* item : m_global->networkHostItems()) {
        if (!item)
            continue;
        if (item->checked())
            oldItem = item;
        else if (item->url() == url)
            newItem = item;
    }
    // Without a server to switch to, keep the current one: unchecking it alone would leave
    // the videos without any server.
    if (!newItem)
        return;
    if (oldItem) {
        oldItem->setChecked(false); // notifies hostChanged
    }
    newItem->setChecked(true);
    // The new server's url is stored under VideoHost so it survives a restart.
    if (MainDBContext* db = m_global->dbContext())
        db->setValue(QStringLiteral("VideoHost"), newItem->url());
}

void WndMain::clearCache(const QString& url)
{
    // An empty url is refused, since QDir would treat it as the current directory.
    if (url.isEmpty())
        return;
    clearCacheDir(url);
}

void WndMain::clearCacheDir(const QString& dir)
{
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries) {
        qDebug() << fi.filePath();
        // Symbolic links are not followed, so the walk stays inside dir and cannot loop;
        // directories themselves are kept.
        if (fi.isDir() && !fi.isSymLink()) {
            clearCacheDir(fi.filePath());
        } else if (fi.isFile() && fi.suffix() == QLatin1String("mp4") && fi.isReadable()) {
            if (fi.isWritable()) {
                QFile::remove(fi.filePath());
            } else if (m_global) {
                // One error box per file that cannot be written.
                m_global->messageBox(this, QStringLiteral("没有对文件 %1 的写权限，无法删除！").arg(fi.fileName()),
                                     MxQmlGlobalVar::AlertError, true);
            }
        }
    }
}

void WndMain::tokenInvalid()
{
    // Several replies may carry 401 at once; one restart is enough.
    if (m_tokenHandled)
        return;
    m_tokenHandled = true;
    if (m_global)
        m_global->messageBox(this, QStringLiteral("您的登录已失效，请重新登录！"), MxQmlGlobalVar::AlertError, true);
    qDebug() << "token 无效，关闭主窗口";
    // Marks the exit done so the close event passes without sending softExit.
    m_exitDone = true;
    // The new process starts while this one still holds the single-instance lock: the
    // restart marker lets it wait for the lock instead of ending at once.
    QSettings ini(AppEnvironment::iniPath(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    ini.setValue(StartupChecks::restartKey, StartupChecks::restartMarker);
    ini.sync();
    WndProcessActions::quit(0);
    // If the new process cannot start, the marker is removed so a later normal start does not wait
    // for the lock.
    if (!WndProcessActions::startDetached(QCoreApplication::applicationFilePath(), {})) {
        ini.remove(StartupChecks::restartKey);
        ini.sync();
    }
}

void WndMain::setExitWaitMs(int ms)
{
    g_exitWaitMs = ms;
}

bool WndMain::event(QEvent* e)
{
    // Every close before the exit is done is ignored; only the first one starts the exit.
    if (e->type() == QEvent::Close && !m_exitDone) {
        e->ignore();
        if (!m_exiting) {
            m_exiting = true;
            // Tell the server first; a dead server must not keep the program open.
            MaterialsParam param;
            QPointer<WndMain> self(this);
            m_materials->softExit(&param, [self](QObject*, QNetworkReply*) {
                if (self)
                    self->finishExit();
            });
            // The timer ends the wait when the server does not answer.
            m_exitTimer = new QTimer(this);
            m_exitTimer->setSingleShot(true);
            connect(m_exitTimer, &QTimer::timeout, this, &WndMain::finishExit);
            m_exitTimer->start(g_exitWaitMs);
        }
        return true;
    }
    return MxQuickWindow::event(e);
}

// Runs from whichever comes first, the softExit reply or the timer; the flag makes the second call
// do nothing.
void WndMain::finishExit()
{
    if (m_exitDone)
        return;
    m_exitDone = true;
    if (m_exitTimer)
        m_exitTimer->stop();
    WndProcessActions::quit(0);
}
