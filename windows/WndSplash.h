#pragma once

#include <QFile>
#include <QPointer>
#include <QString>

#include "quick/MxQuickWindow.h"

class MxQmlGlobalVar;
class QNetworkReply;

// First window: update check (and download), editions, pen/pencil switch, video servers,
// location and pop-up image; then the sign-in window.
class WndSplash : public MxQuickWindow
{
    Q_OBJECT
    Q_PROPERTY(QString updateUrl READ updateUrl NOTIFY updateInfoChanged)
    Q_PROPERTY(int updateTotal READ updateTotal NOTIFY dlpChanged)
    Q_PROPERTY(int writed READ writed NOTIFY dlpChanged)
    Q_PROPERTY(bool isForceUpdate READ isForceUpdate NOTIFY updateInfoChanged)
    Q_PROPERTY(QString updateDetail READ updateDetail NOTIFY updateInfoChanged)
    Q_PROPERTY(QString updateVer READ updateVer NOTIFY updateInfoChanged)
    Q_PROPERTY(QString downloadPath READ downloadPath CONSTANT)

public:
    explicit WndSplash(QWindow* parent = nullptr);
    ~WndSplash() override;

    QString updateUrl() const { return m_updateUrl; }
    int updateTotal() const { return m_updateTotal; }
    int writed() const { return m_writed; }
    bool isForceUpdate() const { return m_isForceUpdate; }
    QString updateDetail() const { return m_updateDetail; }
    QString updateVer() const { return m_updateVer; }
    // Where the downloaded package is written.
    QString downloadPath() const;
    // The updater program handed the package on Linux.
    static QString updaterPath();

    Q_INVOKABLE void checkUpdate();
    Q_INVOKABLE void continueStartup();
    Q_INVOKABLE void loadMaterials();
    Q_INVOKABLE void initNetwork();
    Q_INVOKABLE void loadQQBVideoType();
    Q_INVOKABLE void downloadUpdate();
    // Hands over to the updater and quits. Returns an empty text when handed over, otherwise
    // the message to show (the client keeps running).
    Q_INVOKABLE QString startUpdate();

public slots:
    void updateDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);

signals:
    void dlpChanged();
    // The update offer's fields were filled.
    void updateInfoChanged();

private slots:
    void onNetworkHostsChanged(int code, const QString& msg);
    void onIpLocationChanged();
    void onPopImageItemChanged();
    void onNetworkInvalid();
    void onDownloadFinished();

private:
    void logStep(const QString& text);
    void fatal(const QString& msg);
    void readAvailable();

    MxQmlGlobalVar* m_global = nullptr;
    QString m_updateUrl;
    int m_updateTotal = 0;
    int m_writed = 0;
    bool m_isForceUpdate = false;
    QString m_updateDetail;
    QString m_updateVer;
    QPointer<QNetworkReply> m_download;
    QFile m_file;
    bool m_downloadFailed = false;
    bool m_fatal = false;
    QMetaObject::Connection m_hostsConn;
    QMetaObject::Connection m_ipConn;
    QMetaObject::Connection m_popConn;
    QMetaObject::Connection m_netInvalidConn;
};
