/*
 * Holds the application-wide state that QML reaches as the MxGlobal singleton: build info, the
 * current user, the material and video-server lists, course display switches and stored display
 * settings. Start-up goes through create(); instance() stays null until then. Loaders fetch the
 * shared lists and pass each reply to the matching apply handler, which tests may also call
 * directly, and list changes reach QML through the Changed signals. Properties marked CONSTANT, or
 * declared without a NOTIFY signal, never refresh a QML binding when their value later changes.
 */
#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/MaterialItem.h"
#include "app/NetworkHostItem.h"
#include "app/UserInfo.h"
#include "webapi/WebApiSchoolPopImageItem.h"

class MainDBContext;
class MxQuickWindow;
class QQuickItem;
class IPLocation;

// The one global state object, shared by every window and view and by QML as MxGlobal.
class MxQmlGlobalVar : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(bool testAPI READ testAPI CONSTANT)
    Q_PROPERTY(int apiLevel READ apiLevel CONSTANT)
    Q_PROPERTY(int playerType READ playerType WRITE setPlayerType)
    Q_PROPERTY(UserInfo* userInfo READ userInfo CONSTANT)
    Q_PROPERTY(QQmlListProperty<MaterialItem> materials READ materials NOTIFY materialsChanged)
    Q_PROPERTY(MaterialItem* material READ material NOTIFY currentMaterialChanged)
    Q_PROPERTY(QQmlListProperty<NetworkHostItem> networkHosts READ networkHosts NOTIFY networkHostsChanged)
    Q_PROPERTY(int gqbVideoType READ gqbVideoType WRITE setGqbVideoType)
    Q_PROPERTY(int mainViewTransitionState READ mainViewTransitionState WRITE setMainViewTransitionState
                   NOTIFY mainViewTransitionStateChanged)
    Q_PROPERTY(int is_maobi_show READ is_maobi_show)
    Q_PROPERTY(int is_qianbi_show READ is_qianbi_show)
    Q_PROPERTY(int is_gangbi_show READ is_gangbi_show)
    Q_PROPERTY(int is_fenbi_show READ is_fenbi_show)
    Q_PROPERTY(int is_tessaly_show READ is_tessaly_show)
    Q_PROPERTY(int is_shufa_show READ is_shufa_show)
    Q_PROPERTY(WebApiSchoolPopImageItem* popImageItem READ popImageItem NOTIFY popImageItemChanged)
    Q_PROPERTY(int nGodMode READ nGodMode CONSTANT)
    Q_PROPERTY(int videoFullScreenType READ videoFullScreenType WRITE setVideoFullScreenType
                   NOTIFY videoFullScreenTypeChanged)
    Q_PROPERTY(QString videoCachePath READ videoCachePath WRITE setVideoCachePath NOTIFY videoCachePathChanged)

public:
    // Q_ENUM makes these names readable in QML through the MxGlobal singleton, so QML can pass
    // MxGlobal.AlertWarn (1) as messageBox's type argument.
    enum AlertTypes { AlertInfo = 0, AlertWarn = 1, AlertError = 2, AlertSuccess = 3 };
    Q_ENUM(AlertTypes)
    enum ConfirmButtonType { ConfirmBT_YESNO = 0, ConfirmBT_YESNOCANCEL = 1, ConfirmBT_OKCANCEL = 2 };
    Q_ENUM(ConfirmButtonType)
    enum DialogResult { DLG_OK = 0, DLG_YES = 1, DLG_SUCESS = 2, DLG_CANCEL = 3, DLG_NO = 4, DLG_ABORT = 5 };
    Q_ENUM(DialogResult)
    enum FormEditType { FETAdd = 1, FETModify = 2, FETDelete = 3 };
    Q_ENUM(FormEditType)
    enum TSYVideoType {
        KEY_GB_TEXT = 0,
        KEY_FB_TEXT = 1,
        KEY_QB_TEXT = 2,
        KEY_MB_TEXT = 3,
        KEY_BS_TEXT = 4,
        KEY_JZ_TEXT = 5,
        KEY_DJX_TEXT = 6,
        // KEY_COUNT is a count, not a key: valid types are 0..6, the same range that videoTypeKey
        // answers for.
        KEY_COUNT = 7
    };
    Q_ENUM(TSYVideoType)

    // Settings keys of the store.
    static const QString kMainViewTransitionState;
    static const QString kVideoFullScreenType;
    static const QString kVideoLocalCachePath;
    static const QString kMaterialVID;
    static const QString kVideoHost;
    static const QString kLoginName;
    static const QString kLoginPWD;
    static const QString kUserType;
    static const QString kUserREMPWD;

    // Builds the object over an open store, reads its settings and user and registers it
    // as MxGlobal. Shows its own message and answers null on failure.
    static MxQmlGlobalVar* create(MainDBContext* db, QObject* parent = nullptr);
    // The one object; null before start-up.
    static MxQmlGlobalVar* instance();

    explicit MxQmlGlobalVar(MainDBContext* db, QObject* parent = nullptr);
    ~MxQmlGlobalVar() override;

    // Start-up steps (fonts and stored display settings; the user record).
    bool initRuntime();
    bool initUser();

    // appVersion's string and m_versionNumber are set separately; nothing ties one to the other,
    // so a new release must change both.
    QString appName() const { return QStringLiteral("Tessaly校园版"); }
    QString appVersion() const { return QStringLiteral("1.2.6"); }
    bool testAPI() const { return false; }
    int apiLevel() const { return m_apiLevel; }
    double versionNumber() const { return m_versionNumber; }

    int playerType() const { return m_playerType; }
    // playerType and gqbVideoType have no NOTIFY signal, so a QML binding keeps the old value
    // after these setters run; the value is stored unchecked.
    void setPlayerType(int v) { m_playerType = v; }
    int gqbVideoType() const { return m_gqbVideoType; }
    void setGqbVideoType(int v) { m_gqbVideoType = v; }

    // Declared CONSTANT, so QML reads the pointer once; the UserInfo object's own properties can
    // still notify.
    UserInfo* userInfo() const { return m_userInfo; }
    MainDBContext* dbContext() const { return m_db; }

    QQmlListProperty<MaterialItem> materials();
    // Returns a copy of the pointer list; the MaterialItem objects themselves are shared, not
    // copied.
    QList<MaterialItem*> materialItems() const { return m_materials; }
    MaterialItem* material();
    QQmlListProperty<NetworkHostItem> networkHosts();
    QList<NetworkHostItem*> networkHostItems() const { return m_networkHosts; }

    int mainViewTransitionState() const { return m_mainViewTransitionState; }
    void setMainViewTransitionState(int v);
    int videoFullScreenType() const { return m_videoFullScreenType; }
    // Q_INVOKABLE as well as the property's WRITE, so QML can also call it as a method.
    Q_INVOKABLE void setVideoFullScreenType(int t);
    QString videoCachePath() const { return m_videoCachePath; }
    void setVideoCachePath(const QString& v);

    // Read-only and without NOTIFY, so bindings on these switches do not update when the stored
    // values change.
    int is_maobi_show() const { return m_isMaobiShow; }
    int is_qianbi_show() const { return m_isQianbiShow; }
    int is_gangbi_show() const { return m_isGangbiShow; }
    int is_fenbi_show() const { return m_isFenbiShow; }
    int is_tessaly_show() const { return m_isTessalyShow; }
    int is_shufa_show() const { return m_isShufaShow; }

    WebApiSchoolPopImageItem* popImageItem() const { return m_popImageItem; }
    IPLocation* ipLocation() const { return m_ipLocation; }

    // CONSTANT although setGodMode can change it, so the mode must be set before QML first reads
    // nGodMode.
    int nGodMode() const { return m_godMode; }
    void setGodMode(int v) { m_godMode = v; }

    // Video type key text ("g", "f", "q", "m", "d", "s", "djx"); empty outside 0..6.
    Q_INVOKABLE QString videoTypeKey(int type) const;

    Q_INVOKABLE void log(const QString& format, int logtype = 0, bool logtofile = false, bool logonrelease = false);
    Q_INVOKABLE QString getFAFontName(const QString& type) const;
    Q_INVOKABLE int showFullScreenVideoPlayer(QQuickItem* player);
    // "http://" + the checked server's url without a final "/"; empty while no server is checked.
    Q_INVOKABLE QString serverHost();
    // Base address of the content host, ending in "/".
    Q_INVOKABLE QString contentHost() const;
    Q_INVOKABLE void messageBox(MxQuickWindow* owner, const QString& msg, int type = AlertInfo, bool block = false);
    Q_INVOKABLE QString getVideoCachePath() const;

    void setMaterial(const QString& vid);
    // 0, or -1 when the login name, -2 when the password could not be stored.
    int saveUserInfo(bool rememberPWD);

    // Loaders of the shared lists.
    void loadMaterials(std::function<void(int code, const QString& msg)> callback);
    Q_INVOKABLE void loadNetworkHost();
    void loadCourseVideoSwitches();
    void loadPopImage();
    Q_INVOKABLE void queryIPLocation();

    // Reply handlers of the loaders (public for the tests that feed them replies).
    void applyMaterialList(int code, const QString& msg, const QList<MaterialItem*>& items,
                           const std::function<void(int, const QString&)>& callback);
    void applyNetworkList(int code, const QString& msg, const QList<QPair<QString, QString>>& hosts);
    // The [6] is not enforced: the parameter is a plain pointer, so the caller must supply six
    // ints, one for each of the six show switches.
    void applyCourseVideoSwitches(bool ok, const int switches[6]);
    void applyPopImage(WebApiSchoolPopImageItem* item);

signals:
    void materialsChanged();
    void currentMaterialChanged();
    // Unlike the other signals, it carries the loader's code and message, so QML can report a
    // failed host load.
    void networkHostsChanged(int code, const QString& msg);
    void ipLocationChanged();
    void tokenInvalid();
    void mainViewTransitionStateChanged();
    void networkInvalid();
    void popImageItemChanged();
    void videoFullScreenTypeChanged();
    void videoCachePathChanged();

private:
    MainDBContext* m_db = nullptr;
    int m_apiLevel = 3;
    double m_versionNumber = 126.0;
    QStringList m_videoTypeKeys;
    int m_playerType = 1;
    int m_gqbVideoType = 1;
    int m_mainViewTransitionState = 1;
    int m_videoFullScreenType = 1;
    QString m_videoCachePath;
    int m_godMode = 0;
    int m_fontSolid = -1;
    int m_fontBrands = -1;
    int m_fontRegular = -1;
    UserInfo* m_userInfo = nullptr;
    QList<MaterialItem*> m_materials;
    // QPointer turns null on its own when the MaterialItem is deleted, so material() may answer
    // null even while m_materials is not empty; the plain pointers in m_materials get no such
    // reset.
    QPointer<MaterialItem> m_material;
    QList<NetworkHostItem*> m_networkHosts;
    // The defaults at construction hide only maobi (0); the other five switches start at 1.
    int m_isMaobiShow = 0;
    int m_isQianbiShow = 1;
    int m_isGangbiShow = 1;
    int m_isFenbiShow = 1;
    int m_isTessalyShow = 1;
    int m_isShufaShow = 1;
    // QPointer as well, so popImageItem() answers null once the item is deleted.
    QPointer<WebApiSchoolPopImageItem> m_popImageItem;
    IPLocation* m_ipLocation = nullptr;
};
