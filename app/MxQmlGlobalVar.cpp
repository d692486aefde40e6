/*
 * Implements the one global state object the QML layer reads. create builds it, loads the display
 * settings and the stored user from MainDBContext, publishes it through instance() and registers
 * it for QML. Setters write back to the same store under the key names defined below. Each load*
 * method sends a web request whose callback keeps only a QPointer to this object and hands the
 * parsed result to the matching apply* method. The apply* methods replace the owned items, delete
 * the old ones later and emit change signals.
 */
#include "app/MxQmlGlobalVar.h"
#include "app/AppEnvironment.h"
#include "app/MxLogger.h"
#include "app/PlainMessageBox.h"
#include "app/QmlTypeRegistry.h"
#include "db/MainDBContext.h"
#include "net/MxHttpRequest.h"
#include "net/MxJson.h"
#include "net/MxJsonResult.h"
#include "quick/MxQuickWindow.h"
#include "webapi/IPLocation.h"
#include "webapi/MaterialListResult.h"
#include "webapi/SchoolNetworkListResult.h"
#include "webapi/WebApiCourseVideoTypeResult.h"
#include "webapi/WebApiMaterials.h"
#include "webapi/WebApiSchool.h"

#include <QDebug>
#include <QEventLoop>
#include <QFontDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QQuickItem>
#include <QTime>
#include <QUrl>

// Keys in the settings store; renaming one orphans any value already stored under the old name.
const QString MxQmlGlobalVar::kMainViewTransitionState = QStringLiteral("MainViewTransitionState");
const QString MxQmlGlobalVar::kVideoFullScreenType = QStringLiteral("VideoFullScreenType");
const QString MxQmlGlobalVar::kVideoLocalCachePath = QStringLiteral("VideoLocalCachePath");
const QString MxQmlGlobalVar::kMaterialVID = QStringLiteral("MaterialVID");
const QString MxQmlGlobalVar::kVideoHost = QStringLiteral("VideoHost");
const QString MxQmlGlobalVar::kLoginName = QStringLiteral("LoginName");
const QString MxQmlGlobalVar::kLoginPWD = QStringLiteral("LoginPWD");
const QString MxQmlGlobalVar::kUserType = QStringLiteral("UserType");
const QString MxQmlGlobalVar::kUserREMPWD = QStringLiteral("UserREMPWD");

namespace {
// Set only after both init steps succeed, and cleared by that same object's destructor.
MxQmlGlobalVar* g_global = nullptr;
QMutex g_userLock;

// The stored login name and password round-trip through these two helpers: UTF-8, then Base64.
QString fromBase64Utf8(const QString& text)
{
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

QString toBase64Utf8(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}
} // namespace

MxQmlGlobalVar* MxQmlGlobalVar::instance()
{
    return g_global;
}

MxQmlGlobalVar* MxQmlGlobalVar::create(MainDBContext* db, QObject* parent)
{
    auto* global = new MxQmlGlobalVar(db, parent);
    // On either failure, the error box is shown, the object is deleted and null is returned, so
    // instance() stays null.
    if (!global->initRuntime()) {
        PlainMessageBox::show(PlainMessageBox::Error, QStringLiteral("错误"),
                              QStringLiteral("无法初始化全局运行信息，请稍候再试！"));
        delete global;
        return nullptr;
    }
    if (!global->initUser()) {
        PlainMessageBox::show(PlainMessageBox::Error, QStringLiteral("错误"),
                              QStringLiteral("无法初始化全局用户信息，请稍候再试！"));
        delete global;
        return nullptr;
    }
    // instance() already returns this object when registerGlobalObject runs.
    g_global = global;
    QmlTypeRegistry::registerGlobalObject();
    return global;
}

// Indexed by video type: videoTypeKey(0) is "g" and 6 is "djx"; an out-of-range type gives an
// empty string.
MxQmlGlobalVar::MxQmlGlobalVar(MainDBContext* db, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_videoTypeKeys({QStringLiteral("g"), QStringLiteral("f"), QStringLiteral("q"), QStringLiteral("m"),
                       QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("djx")})
{
}

MxQmlGlobalVar::~MxQmlGlobalVar()
{
    if (g_global == this)
        g_global = nullptr;
}

bool MxQmlGlobalVar::initRuntime()
{
    // A failed font load gives -1, and getFAFontName then returns an empty family; fonts load even
    // when the store is missing.
    m_fontSolid = QFontDatabase::addApplicationFont(QStringLiteral(":/Resources/fa_otfs/Font Awesome 5 Free-Solid-900.otf"));
    m_fontBrands = QFontDatabase::addApplicationFont(QStringLiteral(":/Resources/fa_otfs/Font Awesome 5 Brands-Regular-400.otf"));
    m_fontRegular = QFontDatabase::addApplicationFont(QStringLiteral(":/Resources/fa_otfs/Font Awesome 5 Free-Regular-400.otf"));

    if (!m_db)
        return false;
    // Defaults when a key is absent: transition state 1, full-screen type 1, empty cache path.
    m_mainViewTransitionState = m_db->value(kMainViewTransitionState, 1).toInt();
    m_videoFullScreenType = m_db->value(kVideoFullScreenType, 1).toInt();
    m_videoCachePath = m_db->value(kVideoLocalCachePath, QString()).toString();
    return true;
}

bool MxQmlGlobalVar::initUser()
{
    if (!m_db)
        return false;
    // Checked again under g_userLock so only one UserInfo is made; it is parented to this object.
    if (!m_userInfo) {
        QMutexLocker lock(&g_userLock);
        if (!m_userInfo)
            m_userInfo = new UserInfo(this);
    }
    const QString name = m_db->value(kLoginName).toString();
    if (!name.isEmpty())
        m_userInfo->setLoginName(fromBase64Utf8(name));
    const QString pwd = m_db->value(kLoginPWD).toString();
    if (!pwd.isEmpty())
        m_userInfo->setLoginPWD(fromBase64Utf8(pwd));
    // User type "2" is used when none is stored.
    m_userInfo->setUserType(m_db->value(kUserType, QStringLiteral("2")).toString());
    const QVariant remember = m_db->value(kUserREMPWD);
    // The remember flag is applied only when the key exists; otherwise UserInfo keeps its own
    // default.
    if (remember.isValid())
        m_userInfo->setRememberPWD(remember.toBool());
    // Avatar and nickname are always reset to the defaults, never read from the store.
    m_userInfo->setUserAvatar(UserInfo::defaultAvatar);
    m_userInfo->setUserNickname(UserInfo::defaultNickname);
    return true;
}

QString MxQmlGlobalVar::videoTypeKey(int type) const
{
    return m_videoTypeKeys.value(type);
}

// ---- lists --------------------------------------------------------------------------

QQmlListProperty<MaterialItem> MxQmlGlobalVar::materials()
{
    // QML reads the member list itself, so it is replaced only in applyMaterialList, which signals
    // the change.
    return QQmlListProperty<MaterialItem>(this, &m_materials);
}

QQmlListProperty<NetworkHostItem> MxQmlGlobalVar::networkHosts()
{
    return QQmlListProperty<NetworkHostItem>(this, &m_networkHosts);
}

// Lazily resolved and cached. A stored vid picks the item with that vid, no stored vid picks the
// first item, and a stored vid missing from the list leaves the result null.
MaterialItem* MxQmlGlobalVar::material()
{
    if (m_material)
        return m_material;
    const QVariant stored = m_db ? m_db->value(kMaterialVID) : QVariant();
    if (stored.isValid()) {
        const QString vid = stored.toString();
        for (MaterialItem* item : qAsConst(m_materials)) {
            if (item && item->vid() == vid) {
                m_material = item;
                break;
            }
        }
    } else if (!m_materials.isEmpty()) {
        m_material = m_materials.first();
    }
    return m_material;
}

void MxQmlGlobalVar::setMaterial(const QString& vid)
{
    // Clearing the cache makes the next material() call look up the new vid; the vid is not
    // checked against the list here.
    m_material = nullptr;
    if (m_db)
        m_db->setValue(kMaterialVID, vid);
    emit currentMaterialChanged();
}

// ---- stored display settings ----------------------------------------------------------

void MxQmlGlobalVar::setMainViewTransitionState(int v)
{
    // An unchanged value neither writes to the store nor emits.
    if (m_mainViewTransitionState == v)
        return;
    m_mainViewTransitionState = v;
    if (m_db)
        m_db->setValue(kMainViewTransitionState, v);
    emit mainViewTransitionStateChanged();
}

void MxQmlGlobalVar::setVideoFullScreenType(int t)
{
    if (m_videoFullScreenType == t)
        return;
    m_videoFullScreenType = t;
    if (m_db)
        m_db->setValue(kVideoFullScreenType, t);
    emit videoFullScreenTypeChanged();
}

void MxQmlGlobalVar::setVideoCachePath(const QString& v)
{
    if (m_videoCachePath == v)
        return;
    m_videoCachePath = v;
    if (m_db) {
        m_db->setValue(kVideoLocalCachePath, v);
        // The member takes back what the store returns, with v as the fallback when the read gives
        // nothing.
        m_videoCachePath = m_db->value(kVideoLocalCachePath, v).toString();
    }
    emit videoCachePathChanged();
}

QString MxQmlGlobalVar::getVideoCachePath() const
{
    // "/data/" becomes "/data//tsy_xy_vcache" and then "/data/tsy_xy_vcache"; an empty cache path
    // gives "/tsy_xy_vcache".
    return QStringLiteral("%1/%2")
        .arg(m_videoCachePath, QStringLiteral("tsy_xy_vcache"))
        .replace(QStringLiteral("//"), QStringLiteral("/"));
}

// Returns -1 without a store or user or when the name is not written, and -2 when the password
// write fails. Failures writing the remember flag and type are ignored. Without remember, the
// stored password becomes empty.
int MxQmlGlobalVar::saveUserInfo(bool rememberPWD)
{
    if (!m_db || !m_userInfo)
        return -1;
    if (!m_db->setValue(kLoginName, toBase64Utf8(m_userInfo->loginName())))
        return -1;
    m_db->setValue(kUserREMPWD, rememberPWD);
    m_db->setValue(kUserType, m_userInfo->userType());
    if (!m_db->setValue(kLoginPWD, rememberPWD ? toBase64Utf8(m_userInfo->loginPWD()) : QString()))
        return -2;
    return 0;
}

// ---- services -----------------------------------------------------------------------

void MxQmlGlobalVar::log(const QString& format, int logtype, bool logtofile, bool logonrelease)
{
    if (format.isEmpty())
        return;
    const QString line = MxLogger::formatLine(QTime::currentTime(), logtype, format);
    qDebug().noquote() << line;
    // The console always gets the line; the file gets it only when logtofile is set and either
    // testAPI() or logonrelease is true.
    if (logtofile && (testAPI() || logonrelease))
        MxLogger::writeToFile(line);
}

QString MxQmlGlobalVar::getFAFontName(const QString& type) const
{
    // "fas" selects solid, "fab" brands, and any other text regular.
    const int id = type == QLatin1String("fas") ? m_fontSolid
                   : type == QLatin1String("fab") ? m_fontBrands
                                                  : m_fontRegular;
    return QFontDatabase::applicationFontFamilies(id).value(0);
}

QString MxQmlGlobalVar::serverHost()
{
    for (NetworkHostItem* item : qAsConst(m_networkHosts)) {
        if (!item || !item->checked())
            continue;
        QString host = QStringLiteral("http://%1").arg(item->url());
        if (host.endsWith(QLatin1Char('/')))
            host.chop(1);
        qDebug().noquote() << host;
        return host;
    }
    // No server chosen yet: "http://" alone is no base address.
    qDebug() << "serverHost: no video server checked";
    return QString();
}

QString MxQmlGlobalVar::contentHost() const
{
    return AppEnvironment::contentHost();
}

void MxQmlGlobalVar::messageBox(MxQuickWindow* owner, const QString& msg, int type, bool block)
{
    // The QPointer goes null if the window is deleted during setProperty or while waiting.
    QPointer<MxQuickWindow> wnd =
        MxQuickWindow::openWindow(QUrl(QStringLiteral("qrc:/Windows/WndMsgDialog.qml")), owner, true);
    if (!wnd)
        return;
    wnd->setProperty("info", msg);
    wnd->setProperty("infoType", type);
    if (!block)
        return;
    QEventLoop loop;
    // Direct connections quit the loop at once, from whichever thread emits.
    connect(wnd.data(), &MxQuickWindow::windowDestroy, &loop, &QEventLoop::quit, Qt::DirectConnection);
    // A window deleted without its destroy notice must not leave us waiting.
    connect(wnd.data(), &QObject::destroyed, &loop, &QEventLoop::quit, Qt::DirectConnection);
    // If the window is already gone, no quit signal would ever arrive, so the loop is not started.
    if (wnd)
        loop.exec();
}

int MxQmlGlobalVar::showFullScreenVideoPlayer(QQuickItem* player)
{
    if (!player)
        return 0;
    // Nothing here keeps the window pointer; its lifetime rests on auto-delete.
    auto* wnd = new MxQuickWindow();
    wnd->setAutoDelete(true);
    // Frameless tool window without a taskbar button, above everything of the client.
    wnd->setFlags(Qt::Tool | Qt::FramelessWindowHint);
    wnd->setModality(Qt::ApplicationModal);

    // Either the player or its old parent may be deleted while full screen; the restore below is
    // then skipped.
    QPointer<QQuickItem> item(player);
    QPointer<QQuickItem> oldParent(player->parentItem());
    // Moving the player into the window's content item is what shows it full screen.
    player->setParentItem(wnd->contentItem());
    // Emitted as the window ends, returning the player to its old parent.
    connect(wnd, &MxQuickWindow::windowDestroy, wnd, [item, oldParent]() {
        if (item && oldParent)
            item->setParentItem(oldParent);
    }, Qt::DirectConnection);
    // The player asks to leave full screen through this signal; closing the window
    // puts the player back.
    if (player->metaObject()->indexOfSignal("exitFullScreen()") >= 0)
        connect(player, SIGNAL(exitFullScreen()), wnd, SLOT(close()));
    wnd->showFullScreen();
    // Always 0, whether or not a window was opened.
    return 0;
}

// ---- loaders ------------------------------------------------------------------------

namespace {
// Platform value sent with every school request.
const QString kPlatform = QStringLiteral("1");
const QString kNotSent = QStringLiteral("请求未能发出！");

// " 1 " and "no" are true; empty, whitespace, "0" and "false" in any case are false.
bool textFlag(const QString& v)
{
    const QString t = v.trimmed();
    return !t.isEmpty() && t != QLatin1String("0") && t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}
} // namespace

void MxQmlGlobalVar::loadMaterials(std::function<void(int code, const QString& msg)> callback)
{
    // If this object is deleted before the reply arrives, the callback does nothing.
    QPointer<MxQmlGlobalVar> self(this);
    auto* api = new WebApiMaterials(this);
    MxHttpRequest* req = api->getMaterialList([self, callback](QObject*, QNetworkReply* reply) {
        if (!self)
            return;
        MaterialListResult result(reply);
        QList<MaterialItem*> items;
        // Any code other than 200 produces an empty item list.
        if (result.code == 200) {
            for (const MaterialListItem* rec : qAsConst(result.list)) {
                if (rec)
                    items << new MaterialItem(rec->vid, rec->vname, textFlag(rec->audio_show));
            }
        }
        self->applyMaterialList(result.code, result.msg, items, callback);
    });
    // The API object, parented to the request, lives as long as the request. Without a request,
    // the callback is told synchronously with CodeBadReply.
    if (req) {
        api->setParent(req);
    } else {
        delete api;
        if (callback)
            callback(MxJsonResult::CodeBadReply, kNotSent);
    }
}

void MxQmlGlobalVar::applyMaterialList(int code, const QString& msg, const QList<MaterialItem*>& items,
                                       const std::function<void(int, const QString&)>& callback)
{
    // On failure the new items are freed and the current list is kept.
    if (code != 200) {
        qDeleteAll(items);
        if (callback)
            callback(code, msg);
        return;
    }
    // A 200 reply with no items reports -1 and keeps the current list.
    if (items.isEmpty()) {
        if (callback)
            callback(-1, QStringLiteral("无教材列表内容！"));
        return;
    }
    // Nothing may point at the old items once they go.
    const QList<MaterialItem*> old = m_materials;
    // The cached choice points into the old list, so it is reset and resolved again from the new
    // one.
    m_material = nullptr;
    m_materials.clear();
    for (MaterialItem* item : items) {
        item->setParent(this);
        m_materials << item;
    }
    // Success is reported as 0, not 200, before the change signals.
    if (callback)
        callback(0, QString());
    emit currentMaterialChanged();
    emit materialsChanged();
    // QML may still hold the old list while it rebinds.
    for (MaterialItem* item : old)
        item->deleteLater();
}

void MxQmlGlobalVar::loadNetworkHost()
{
    QPointer<MxQmlGlobalVar> self(this);
    auto* api = new WebApiSchool(this);
    MxHttpRequest* req = api->getNetworkList(kPlatform, [self](QObject*, QNetworkReply* reply) {
        if (!self)
            return;
        SchoolNetworkListResult result(reply);
        QList<QPair<QString, QString>> hosts;
        for (const NetworkHostRecord* rec : qAsConst(result.list)) {
            if (rec)
                hosts << qMakePair(rec->name, rec->url);
        }
        self->applyNetworkList(result.code, result.msg, hosts);
    });
    if (req) {
        api->setParent(req);
    } else {
        delete api;
        emit networkHostsChanged(MxJsonResult::CodeBadReply, kNotSent);
    }
}

void MxQmlGlobalVar::applyNetworkList(int code, const QString& msg, const QList<QPair<QString, QString>>& hosts)
{
    // Only a 200 reply replaces the list; any other code keeps it, but the signal still carries
    // the code and message.
    if (code == 200) {
        const QList<NetworkHostItem*> old = m_networkHosts;
        m_networkHosts.clear();
        const QString stored = m_db ? m_db->value(kVideoHost).toString() : QString();
        bool matched = false;
        for (const auto& host : hosts) {
            // A host is checked when its url equals the stored one: stored "b" with hosts a and b
            // checks b.
            const bool checked = !stored.isEmpty() && host.second == stored;
            matched = matched || checked;
            m_networkHosts << new NetworkHostItem(host.first, host.second, checked, this);
            log(QStringLiteral("可用服务器：%1").arg(host.second));
        }
        // With no match, the first host is checked and stored as the new choice.
        if (!matched && !m_networkHosts.isEmpty()) {
            NetworkHostItem* first = m_networkHosts.first();
            if (m_db)
                m_db->setValue(kVideoHost, first->url());
            first->setChecked(true);
        }
        for (NetworkHostItem* item : old)
            item->deleteLater();
    }
    emit networkHostsChanged(code, msg);
}

void MxQmlGlobalVar::loadCourseVideoSwitches()
{
    // These defaults (maobi 0, all others 1) stay in force when the request fails or is never
    // sent.
    m_isMaobiShow = 0;
    m_isQianbiShow = m_isGangbiShow = m_isFenbiShow = m_isTessalyShow = m_isShufaShow = 1;
    QPointer<MxQmlGlobalVar> self(this);
    auto* api = new WebApiSchool(this);
    MxHttpRequest* req = api->getCourseVideoType(kPlatform, [self](QObject*, QNetworkReply* reply) {
        if (!self)
            return;
        WebApiCourseVideoTypeResult result(reply);
        // The array order must match the indices read in applyCourseVideoSwitches.
        const int switches[6] = {result.is_maobi_show, result.is_qianbi_show, result.is_gangbi_show,
                                 result.is_fenbi_show, result.is_tessaly_show, result.is_shufa_show};
        self->applyCourseVideoSwitches(result.code == 200, switches);
    });
    // Without a request there is no callback and no log; the defaults simply stay.
    if (req)
        api->setParent(req);
    else
        delete api;
}

void MxQmlGlobalVar::applyCourseVideoSwitches(bool ok, const int switches[6])
{
    if (!ok) {
        log(QStringLiteral("无法获得同步课堂生字视频类型显示开关！"), 1);
        return;
    }
    m_isMaobiShow = switches[0];
    m_isQianbiShow = switches[1];
    m_isGangbiShow = switches[2];
    m_isFenbiShow = switches[3];
    m_isTessalyShow = switches[4];
    m_isShufaShow = switches[5];
    log(QStringLiteral("同步课堂生字视频类型显示开关已载入。"));
}

void MxQmlGlobalVar::loadPopImage()
{
    QPointer<MxQmlGlobalVar> self(this);
    auto* api = new WebApiSchool(this);
    MxHttpRequest* req = api->getPopImage(kPlatform, [self](QObject*, QNetworkReply* reply) {
        if (!self)
            return;
        MxJsonResult result(reply);
        WebApiSchoolPopImageItem* item = nullptr;
        if (result.code == 200)
            item = MxJson::toObject<WebApiSchoolPopImageItem>(result.data);
        self->applyPopImage(item);
    });
    if (req) {
        api->setParent(req);
    } else {
        delete api;
        // Called synchronously, so the item is still made non-null and the signal still fires.
        applyPopImage(nullptr);
    }
}

void MxQmlGlobalVar::applyPopImage(WebApiSchoolPopImageItem* item)
{
    // A new item takes ownership of the slot; the old one is deleted later because QML may still
    // bind to it.
    if (item) {
        item->setParent(this);
        if (m_popImageItem)
            m_popImageItem->deleteLater();
        m_popImageItem = item;
        log(QStringLiteral("弹出图片数据项已载入。"));
    } else {
        log(QStringLiteral("无法获得弹出图片数据项！"), 1);
    }
    // After any apply, m_popImageItem is non-null: an empty item is made when nothing has ever
    // loaded.
    if (!m_popImageItem)
        m_popImageItem = new WebApiSchoolPopImageItem(this);
    emit popImageItemChanged();
}

void MxQmlGlobalVar::queryIPLocation()
{
    // Created once with a fixed isp value; no request is made, and the signal is emitted on every
    // call.
    if (!m_ipLocation) {
        m_ipLocation = new IPLocation(nullptr, this);
        m_ipLocation->isp = QStringLiteral("Chinanet");
    }
    emit ipLocationChanged();
}
