#pragma once

#include <functional>
#include <typeinfo>

#include <QHash>
#include <QPointer>
#include <QString>

#include "quick/MxQuickWindow.h"

class MxQmlGlobalVar;
class WebApiMaterials;
class QTimer;

// Main window: menu, stack of teaching views, the hand-over table between views.
class WndMain : public MxQuickWindow
{
    Q_OBJECT

public:
    enum ViewType {
        VT_Shengzitongbu = 0,
        VT_Kewenmulu = 1,
        VT_KewenShengzi = 2,
        VT_KewenLangdu = 3,
        VT_BanjiMgr = 4,
        VT_ZuoyeMgr = 5,
        VT_ShengziDetail = 6,
        VT_XieziZishi = 7,
        VT_Guoxuejingdian = 8,
        VT_JibenBH = 9,
        VT_PianpangBS = 10,
        VT_ShengziCX = 11,
        VT_NONE = 100
    };
    Q_ENUM(ViewType)

    explicit WndMain(QWindow* parent = nullptr);
    ~WndMain() override;

    // View file of a view type, relative to this window's QML file; empty for VT_NONE and unknown values.
    static QString viewFile(int viewType);

    // Navigation by view type: pop one level when popto names a view, else push pushto.
    void goView(int popto, int pushto);

    // Hand-over table: one object per key for the next screen. An owned entry is deleted when it is
    // replaced or never taken; taking an entry hands its ownership to the taker.
    template <class T>
    void putViewParam(const QString& key, T* object, bool owned)
    {
        Entry e;
        e.ptr = object;
        e.type = &typeid(T);
        if (owned)
            e.dispose = [](void* p) { delete static_cast<T*>(p); };
        storeViewParam(key, e);
    }

    // Removes the key whatever it holds; nullptr when empty or of another type.
    template <class T>
    T* takeViewParam(const QString& key)
    {
        Entry e = takeEntry(key);
        if (!e.ptr)
            return nullptr;
        if (*e.type != typeid(T)) {
            if (e.dispose)
                e.dispose(e.ptr);
            return nullptr;
        }
        return static_cast<T*>(e.ptr);
    }

    bool hasViewParam(const QString& key) const { return m_viewParams.contains(key); }
    // Drops the entry of key when it still holds object (an owner going away takes back what it lent).
    void dropViewParam(const QString& key, const void* object);

    Q_INVOKABLE void prepareKewenmulu(int njid, int kwtype);
    Q_INVOKABLE void openModPWD();
    Q_INVOKABLE void svrHostChange(const QString& url);
    Q_INVOKABLE void openAbout();
    Q_INVOKABLE void openLianxi();
    Q_INVOKABLE void clearCache(const QString& url);
    // Milliseconds to wait for the exit notice's reply before quitting anyway.
    static void setExitWaitMs(int ms);

public slots:
    void tokenInvalid();

protected:
    bool event(QEvent* e) override;

private:
    struct Entry {
        void* ptr = nullptr;
        const std::type_info* type = nullptr;
        std::function<void(void*)> dispose;
    };
    void storeViewParam(const QString& key, const Entry& e);
    Entry takeEntry(const QString& key);
    void clearCacheDir(const QString& dir);
    void finishExit();
    void callGoViewQML(const QString& popto, const QString& pushto);

    MxQmlGlobalVar* m_global = nullptr;
    WebApiMaterials* m_materials = nullptr;
    QHash<QString, Entry> m_viewParams;
    bool m_exiting = false;
    bool m_exitDone = false;
    bool m_tokenHandled = false;
    QTimer* m_exitTimer = nullptr;
};
