#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class MxHttpRequest;
class MxQmlGlobalVar;
class WndMain;

// Base of every teaching view controller. Keeps the requests that are in flight for
// the view under their operation name, so that leaving the screen can abort them.
class ViewBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(WndMain* wndMain READ wndMain WRITE setWndMain NOTIFY wndMainChanged)

public:
    explicit ViewBase(QObject* parent = nullptr);
    ~ViewBase() override;

    Q_INVOKABLE virtual bool canClose();

    WndMain* wndMain() const;
    // Views that need to react to the main window (take hand-over entries) override onWndMainSet().
    void setWndMain(WndMain* wnd);

    // Convenience forms of the notification: nRet -1 / payload invalid.
    void stateNotify(int id, int nRet);
    void stateNotify(int id);

    // Registry state, for diagnostics and tests.
    bool hasRequest(const QString& name) const;
    MxHttpRequest* request(const QString& name) const;
    int requestCount() const;

signals:
    void stateNotify(int id, int nRet, QVariant oRet);
    void stateDataNotify(int id, QVariantMap data);
    void wndMainChanged();

protected:
    // Register the request of an operation; replaces (does not abort) an earlier one of the same name.
    void registerRequest(const QString& name, MxHttpRequest* request);
    // Drop the entry of name (all entries when name is empty), aborting first when asked.
    // Does nothing for -1002: a cancelled request has been cleaned up by whoever cancelled it.
    void removeRequest(const QString& name, int code, bool abort);

    // Called once, when the first non-null main window is set.
    virtual void onWndMainSet(WndMain* wnd);

    // Error message box over the main window (info type 2).
    void showError(const QString& msg);
    void logLine(const QString& text);

    MxQmlGlobalVar* m_global = nullptr;

private:
    mutable QMutex* m_lock;
    QHash<QString, QPointer<MxHttpRequest>> m_requests;
    QPointer<WndMain> m_wndMain;
    bool m_wndMainTaken = false;
};
