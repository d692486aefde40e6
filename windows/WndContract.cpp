/*
 * Contact window: gives QML the build-time QQ number and opens a chat link for a number in the
 * desktop's URL handler.
 */
#include "windows/WndContract.h"

#include <QDebug>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrlQuery>

WndContract::WndContract(QWindow *parent) : MxQuickWindow(parent) {}

QString WndContract::qqNumber()
{
    return QStringLiteral(TSY_CONTACT_QQ);
}

QUrl WndContract::chatUrl(const QString &qq)
{
    // Only 5 to 12 ASCII digits pass: 12345 gives a link, while 1234 or 12a45 give an empty QUrl.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{5,12}$"));
    if (!digits.match(qq).hasMatch())
        return {};
    QUrl url(QStringLiteral(TSY_QQ_CHAT_HOST));
    url.setPath(QStringLiteral("/msgrd"));
    // qq is known to be digits here, so inserting it into the query needs no escaping.
    url.setQuery(QStringLiteral("v=1&uin=%1&site=ruridarad&menu=yes").arg(qq));
    return url;
}

void WndContract::openQQ(const QString &qq)
{
    const QUrl url = chatUrl(qq);
    // The empty QUrl from a rejected number stops here and is only logged.
    if (!url.isValid() || url.isEmpty()) {
        qDebug() << "WndContract::openQQ: not a QQ number" << qq;
        return;
    }
    QDesktopServices::openUrl(url);
}
