/*
 * Reads a server reply into the public fields code, msg, time and data. A network reply is first
 * checked for transport errors. Its body is then parsed as a JSON object, and the "code" field is
 * checked before "msg", "time" and "data" are copied. Only when "data" is present does the
 * subclass get it through deserializeContinue(). The protected helpers let subclasses pull objects
 * and lists out of data, and they log a line tagged with the class name when the shape is wrong or
 * empty.
 */
#include "net/MxJsonResult.h"

#include "app/MxQmlGlobalVar.h"
#include "net/MxHttpRequest.h"

#include <QDebug>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>

MxJsonResult::MxJsonResult(QObject* parent) : QObject(parent) {}

MxJsonResult::MxJsonResult(QNetworkReply* reply, QObject* parent) : QObject(parent)
{
    // A null reply leaves the result at its initial failure code.
    if (reply)
        deserialize(reply);
}

QByteArray MxJsonResult::toJson()
{
    return {};
}

QByteArray MxJsonResult::toFormData()
{
    return {};
}

QHttpMultiPart* MxJsonResult::toMultiPart()
{
    return nullptr;
}

void MxJsonResult::deserializeContinue() {}

void MxJsonResult::deserialize(QNetworkReply* reply)
{
    if (!reply)
        return;
    const QNetworkReply::NetworkError err = reply->error();
    if (err == QNetworkReply::NoError) {
        // A successful reply with an empty body still counts as a failure.
        if (reply->bytesAvailable() > 0) {
            deserialize(reply->readAll());
        } else {
            code = CodeBadReply;
            msg = QStringLiteral("服务器返回数据为 null");
        }
        return;
    }
    // A request cut for silence was aborted by us, but it is a transport failure.
    const bool idle = reply->property(MxHttpRequest::IdleTimeoutProperty).toBool();
    // A cancel we caused ourselves ends here with CodeCancelled. An idle-timeout cancel falls
    // through and is reported as a transport failure instead.
    if (err == QNetworkReply::OperationCanceledError && !idle) {
        code = CodeCancelled;
        msg = QStringLiteral("请求已取消！");
        return;
    }
    // A failed host lookup also raises the global networkInvalid signal, and the result is still
    // set to CodeBadReply below.
    if (err == QNetworkReply::HostNotFoundError) {
        if (MxQmlGlobalVar* g = MxQmlGlobalVar::instance())
            emit g->networkInvalid();
    }
    // An idle abort reports the number of TimeoutError rather than that of OperationCanceledError,
    // so the message names the real cause.
    const int number = idle ? int(QNetworkReply::TimeoutError) : int(err);
    code = CodeBadReply;
    msg = QStringLiteral("服务器返回失败: %1").arg(number);
}

void MxJsonResult::deserialize(const QString& text)
{
    deserialize(text.toUtf8());
}

void MxJsonResult::deserialize(const QByteArray& body)
{
    // The body is logged with its secrets masked before parsing, so bodies that fail to parse are
    // logged too.
    qDebug().noquote() << QString::fromUtf8(maskSecrets(body));

    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &perr);
    // A body that is not valid JSON, or is not a JSON object, leaves code, msg, time and data
    // exactly as they were.
    if (perr.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QJsonObject root = doc.object();
    if (!root.contains(QLatin1String("code"))) {
        code = CodeNoCode;
        msg = QStringLiteral("Json 结果解析失败，无“Code”属性！");
        return;
    }
    const QJsonValue c = root.value(QLatin1String("code"));
    // A "code" that is missing a number (a string, for example) becomes CodeBadReply.
    code = c.isDouble() ? c.toInt(CodeBadReply) : int(CodeBadReply);
    // Codes below -999 are kept out of the normal path, so a server code such as -1000 is treated
    // like the local failure codes. A value like -5000 returns with msg unchanged.
    if (code < -999) {
        if (code == CodeBadReply)
            msg = QStringLiteral("Json 结果解析失败，“Code”值格式不正确！");
        else if (code == CodeNoCode)
            msg = QStringLiteral("Json 结果解析失败，无“Code”属性！");
        return;
    }
    // For 401 only the global tokenInvalid signal is raised; msg, time and data are not read.
    if (code == CodeTokenInvalid) {
        if (MxQmlGlobalVar* g = MxQmlGlobalVar::instance())
            emit g->tokenInvalid();
        return;
    }
    msg = root.value(QLatin1String("msg")).toString();
    // Going through a variant accepts both 12 and "12"; a missing "time" resets it to 0.
    time = root.contains(QLatin1String("time")) ? root.value(QLatin1String("time")).toVariant().toInt() : 0;
    // Without "data", the previous data value stays and the subclass hook is not called.
    if (root.contains(QLatin1String("data"))) {
        data = root.value(QLatin1String("data"));
        deserializeContinue();
    }
}

QByteArray MxJsonResult::maskSecrets(const QByteArray& body)
{
    // The pattern matches a quoted key made of letters and underscores that ends in "token" or
    // "password" in any case, followed by a string value. For example "accessToken":"ab\"c"
    // becomes "accessToken":"***". Non-string values are left as they are.
    static const QRegularExpression re(
        QStringLiteral("(\"[A-Za-z_]*(?:token|password)\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\""),
        QRegularExpression::CaseInsensitiveOption);
    QString text = QString::fromUtf8(body);
    text.replace(re, QStringLiteral("\\1\"***\""));
    return text.toUtf8();
}

QString MxJsonResult::jsonString(const QJsonObject& o, const QString& key)
{
    return o.value(key).toString();
}

int MxJsonResult::jsonInt(const QJsonObject& o, const QString& key)
{
    return o.value(key).toVariant().toInt();
}

QJsonObject MxJsonResult::dataObject() const
{
    // A data value that is not an object also gives an empty object here, so it logs the same
    // line.
    const QJsonObject o = data.toObject();
    if (o.isEmpty())
        debugLine(QStringLiteral("jobj is empty."));
    return o;
}

bool MxJsonResult::dataArray(QJsonArray* out) const
{
    if (!data.isArray()) {
        debugLine(QStringLiteral("结果格式错误。"));
        return false;
    }
    *out = data.toArray();
    if (out->isEmpty()) {
        debugLine(QStringLiteral("内容为空."));
        return false;
    }
    return true;
}

bool MxJsonResult::dataList(QJsonArray* out) const
{
    // When data is not an object, or has no "list", the lookup gives Undefined, which fails the
    // array check.
    const QJsonValue list = data.toObject().value(QLatin1String("list"));
    if (!list.isArray()) {
        debugLine(QStringLiteral("结果格式错误。"));
        return false;
    }
    *out = list.toArray();
    if (out->isEmpty()) {
        debugLine(QStringLiteral("内容为空。"));
        return false;
    }
    return true;
}

bool MxJsonResult::pageList(const QJsonObject& page, QJsonArray* out) const
{
    if (!page.contains(QLatin1String("list"))) {
        debugLine(QStringLiteral("无 list 节点。"));
        return false;
    }
    *out = page.value(QLatin1String("list")).toArray();
    if (out->isEmpty()) {
        debugLine(QStringLiteral("list 为空."));
        return false;
    }
    return true;
}

void MxJsonResult::debugLine(const QString& text) const
{
    qDebug().noquote() << QStringLiteral("%1::deserializeContinue %2")
                              .arg(QString::fromLatin1(metaObject()->className()), text);
}
