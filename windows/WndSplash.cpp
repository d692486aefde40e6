/*
 * Drives the start-up chain of the first window and the optional update download. checkUpdate
 * either fills the update offer (stateNotify 3) or continues through stateDataNotify(0).
 * loadMaterials then chains loadQQBVideoType, initNetwork and three one-shot signal steps of the
 * shared global object (hosts, IP location, pop-up image), ending by opening the sign-in window
 * and closing this one. fatal shows one error and quits. downloadUpdate streams the package into
 * m_file and reports progress through dlpChanged and its end through stateNotify(4, code, text),
 * checking an MD5 header when present.
 */
#include "windows/WndSplash.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVariantMap>

#include "app/AppEnvironment.h"
#include "app/MxQmlGlobalVar.h"
#include "net/MxHttpClient.h"
#include "net/Toolset.h"
#include "webapi/ClassGangQianBiResult.h"
#include "webapi/WAPIUpdateCheckResult.h"
#include "webapi/WebApiSchool.h"
#include "windows/WndProcessActions.h"

WndSplash::WndSplash(QWindow* parent)
    : MxQuickWindow(parent)
    , m_global(MxQmlGlobalVar::instance())
{
    // Losing the network at any point of start-up ends the client through fatal.
    if (m_global)
        m_netInvalidConn = connect(m_global, &MxQmlGlobalVar::networkInvalid, this, &WndSplash::onNetworkInvalid);
}

WndSplash::~WndSplash()
{
    disconnect(m_netInvalidConn);
    disconnect(m_hostsConn);
    disconnect(m_ipConn);
    disconnect(m_popConn);
    // The unfinished download is detached from this window first, so aborting it cannot call back
    // into a window being destroyed.
    if (m_download) {
        m_download->disconnect(this);
        m_download->abort();
        m_download->deleteLater();
    }
    if (m_file.isOpen())
        m_file.close();
}

QString WndSplash::downloadPath() const
{
    return QStringLiteral("%1/temp.zip").arg(AppEnvironment::appDir());
}

QString WndSplash::updaterPath()
{
    return QStringLiteral("%1/updata").arg(AppEnvironment::appDir());
}

void WndSplash::logStep(const QString& text)
{
    if (m_global)
        m_global->log(text, 0, true, true);
    else
        qDebug().noquote() << text;
}

void WndSplash::fatal(const QString& msg)
{
    // Several failures can arrive, for example network loss plus a failed step. Only the first
    // shows a message and quits, and every callback checks m_fatal to stop the chain.
    if (m_fatal)
        return;
    m_fatal = true;
    if (m_global)
        m_global->messageBox(this, msg, MxQmlGlobalVar::AlertError, true);
    // Goes through WndProcessActions, so a replaced quit action can observe the exit instead of
    // ending the process.
    WndProcessActions::quit(0);
}

void WndSplash::onNetworkInvalid()
{
    fatal(QStringLiteral("无网络联接，请稍候再试！"));
}

void WndSplash::checkUpdate()
{
    QPointer<WndSplash> self(this);
    // The API object starts as a child of the window and is moved under the request below, so it
    // is freed together with the request.
    auto* api = new WebApiSchool(this, nullptr);
    MxHttpRequest* req = api->checkVersion([self](QObject*, QNetworkReply* reply) {
        WAPIUpdateCheckResult result(reply);
        if (!self || self->m_fatal)
            return;
        // Without the global object the local version counts as 0. Example: local 1.25, server
        // version_code 2 with code 200 gives 2 > 1.25, so the update is offered.
        const double local = self->m_global ? self->m_global->versionNumber() : 0.0;
        if (result.code == 200 && static_cast<double>(result.version_code) > local) {
            self->logStep(QStringLiteral("检测到版本更新：%1 -> %2")
                              .arg(QString::number(local, 'g', 6))
                              .arg(result.version_code));
            self->m_updateVer = result.version;
            self->m_updateUrl = result.url;
            self->m_isForceUpdate = result.is_force == 1;
            self->m_updateDetail = result.content;
            emit self->updateInfoChanged();
            // The chain stops here. Nothing in this file resumes it except a later call to
            // continueStartup.
            emit self->stateNotify(3, 200, 0);
            return;
        }
        self->continueStartup();
    });
    if (req)
        api->setParent(req);
    else {
        // No request was made, so the API object is freed at once and start-up goes on as if no
        // update existed.
        delete api;
        continueStartup();
    }
}

void WndSplash::continueStartup()
{
    // Only signals the screen with code 0 and empty data; the next step is not called from here.
    emit stateDataNotify(0, QVariantMap());
}

void WndSplash::loadMaterials()
{
    if (!m_global)
        return;
    QPointer<WndSplash> self(this);
    m_global->loadMaterials([self](int code, const QString&) {
        if (!self || self->m_fatal)
            return;
        if (code == 0) {
            self->logStep(QStringLiteral("载入教材列表成功"));
        } else if (!self->m_global->materialItems().isEmpty()) {
            self->logStep(QStringLiteral("载入教材列表失败"));
        } else {
            self->fatal(QStringLiteral("系统运行错误：无法获取教材列表数据，请稍候再试！"));
            return;
        }
        self->loadQQBVideoType();
    });
}

void WndSplash::loadQQBVideoType()
{
    QPointer<WndSplash> self(this);
    auto* api = new WebApiSchool(this, nullptr);
    MxHttpRequest* req =
        api->checkQianbi(QStringLiteral("1"), Toolset::installUuid(), [self](QObject*, QNetworkReply* reply) {
            ClassGangQianBiResult result(reply);
            if (!self || self->m_fatal)
                return;
            // Any other code only logs; the video type keeps its previous value and start-up
            // continues either way.
            if (result.code == 200) {
                self->m_global->setGqbVideoType(result.videoType);
                self->logStep(QStringLiteral("说文解字视频类型：%1").arg(result.videoType));
            } else {
                self->logStep(QStringLiteral("无法获得说文解字中显示“铅笔视频”还是“钢笔视频”。"));
            }
            self->initNetwork();
        });
    if (req)
        api->setParent(req);
    else {
        delete api;
        initNetwork();
    }
}

void WndSplash::initNetwork()
{
    if (!m_global)
        return;
    // Old connections are dropped first, so calling initNetwork again does not handle each signal
    // twice.
    disconnect(m_hostsConn);
    disconnect(m_ipConn);
    disconnect(m_popConn);
    // Direct connections run each step in the emitting thread as soon as the signal fires. Each
    // handler disconnects its own connection, so each step runs once.
    m_hostsConn = connect(m_global, &MxQmlGlobalVar::networkHostsChanged, this, &WndSplash::onNetworkHostsChanged,
                          Qt::DirectConnection);
    m_ipConn = connect(m_global, &MxQmlGlobalVar::ipLocationChanged, this, &WndSplash::onIpLocationChanged,
                       Qt::DirectConnection);
    m_popConn = connect(m_global, &MxQmlGlobalVar::popImageItemChanged, this, &WndSplash::onPopImageItemChanged,
                        Qt::DirectConnection);
    m_global->loadNetworkHost();
}

void WndSplash::onNetworkHostsChanged(int code, const QString& msg)
{
    if (m_fatal)
        return;
    // A failed host load is fatal and shows the message that came with it.
    if (code != 200) {
        disconnect(m_hostsConn);
        fatal(msg);
        return;
    }
    logStep(QStringLiteral("networkHostsChanged"));
    disconnect(m_hostsConn);
    m_global->queryIPLocation();
}

void WndSplash::onIpLocationChanged()
{
    // Disconnected before the fatal check, so a repeated signal can never start the next step
    // again.
    disconnect(m_ipConn);
    if (m_fatal)
        return;
    m_global->loadPopImage();
}

void WndSplash::onPopImageItemChanged()
{
    disconnect(m_popConn);
    if (m_fatal)
        return;
    logStep(QStringLiteral("ipLocationChanged"));
    // Last step of the chain: the sign-in window opens and this window closes.
    openWnd(QStringLiteral("qrc:/Windows/WndLogin.qml"), nullptr, true);
    close();
}

void WndSplash::downloadUpdate()
{
    if (m_updateUrl.isEmpty()) {
        emit stateNotify(4, 1, QStringLiteral("无获取网络资源！"));
        return;
    }
    // While a download runs, further calls start nothing new.
    if (m_download)
        return;
    m_file.setFileName(downloadPath());
    // Truncate discards a package left by an earlier attempt.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        emit stateNotify(4, 2, QStringLiteral("无法创建更新文件，请确定有足够的磁盘空间进行更新操作！"));
        return;
    }
    // Counters are reset before dlpChanged, so the screen starts from an empty bar.
    m_writed = 0;
    m_updateTotal = 0;
    m_downloadFailed = false;
    emit dlpChanged();
    QNetworkAccessManager* nam = MxHttpClient::instance()->networkAccessManager();
    m_download = nam->get(QNetworkRequest(QUrl(m_updateUrl)));
    // Data is pulled from the progress handler through readAvailable; the finished handler reads
    // the remainder.
    connect(m_download.data(), &QNetworkReply::downloadProgress, this, &WndSplash::updateDownloadProgress);
    connect(m_download.data(), &QNetworkReply::finished, this, &WndSplash::onDownloadFinished);
}

void WndSplash::readAvailable()
{
    if (!m_download || !m_file.isOpen())
        return;
    if (m_download->bytesAvailable() > 0) {
        const QByteArray chunk = m_download->readAll();
        m_file.write(chunk);
        // Progress counts bytes written to the file. Example: three chunks of 4096 bytes give
        // writed 12288.
        m_writed += chunk.size();
        emit dlpChanged();
    }
}

void WndSplash::updateDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    Q_UNUSED(bytesReceived)
    if (!m_download)
        return;
    // The total stays 0 while the server sends no length (bytesTotal -1). Otherwise it is stored,
    // narrowed to int, each time it changes.
    if (bytesTotal > 0 && bytesTotal != m_updateTotal) {
        m_updateTotal = static_cast<int>(bytesTotal);
        emit dlpChanged();
    }
    if (m_download->error() == QNetworkReply::NoError) {
        readAvailable();
    } else if (!m_downloadFailed) {
        m_downloadFailed = true;
        emit stateNotify(4, 3, m_download->errorString());
    }
}

void WndSplash::onDownloadFinished()
{
    QNetworkReply* reply = m_download.data();
    if (!reply)
        return;
    const bool ok = reply->error() == QNetworkReply::NoError;
    // The last buffered bytes reach the file before it is closed.
    if (ok)
        readAvailable();
    // Header and error text are copied before the reply is released.
    const QByteArray md5Header = reply->rawHeader("Content-Md5");
    const QString errorText = reply->errorString();
    // Clearing m_download before deleteLater lets downloadUpdate start a new attempt and makes
    // late progress signals return early.
    m_download = nullptr;
    reply->deleteLater();
    m_file.close();
    if (!ok) {
        if (!m_downloadFailed) {
            m_downloadFailed = true;
            emit stateNotify(4, 3, errorText);
        }
        return;
    }
    if (!md5Header.isEmpty()) {
        // The header may be the hexadecimal digest or its Base64 form.
        QFile f(m_file.fileName());
        QByteArray digest;
        if (f.open(QIODevice::ReadOnly)) {
            QCryptographicHash h(QCryptographicHash::Md5);
            h.addData(&f);
            // The digest stays empty when the file cannot be reopened, and that counts as a
            // mismatch.
            digest = h.result();
        }
        const QByteArray want = md5Header.trimmed();
        // A 32-character header is compared in lower case with the hex digest. A 24-character
        // Base64 header is decoded to 16 bytes and compared with the raw digest.
        const bool match = !digest.isEmpty()
            && (want.toLower() == digest.toHex() || QByteArray::fromBase64(want) == digest);
        if (!match) {
            m_downloadFailed = true;
            emit stateNotify(4, 3, QStringLiteral("更新文件已损坏（校验不一致），请稍候重新下载！"));
            return;
        }
    }
    // Without a header the package is accepted unchecked.
    emit stateNotify(4, 200, 0);
}

QString WndSplash::startUpdate()
{
    const QString updater = updaterPath();
    const QFileInfo fi(updater);
    // The teacher (or the school's technician) needs to know where the package lies.
    const QString where = QStringLiteral("更新文件已下载到：%1").arg(downloadPath());
    // The updater must be an existing, executable regular file.
    if (!fi.exists() || !fi.isFile() || !fi.isExecutable())
        return QStringLiteral("找不到更新程序，无法完成更新。%1").arg(where);
    if (!WndProcessActions::startDetached(updater, {}))
        return QStringLiteral("无法启动更新程序，无法完成更新。%1").arg(where);
    // Quits only after the updater has started; the empty return tells the screen the hand-over
    // happened.
    WndProcessActions::quit(0);
    return QString();
}
