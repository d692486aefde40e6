#pragma once

#include <QJsonValue>
#include <QString>

// What one operation answers; the server wraps it in the envelope code/msg/time/data.
struct ApiReply
{
    int code = 200;
    QString msg = QStringLiteral("成功");
    QJsonValue data = QJsonValue::Null;

    static ApiReply ok(const QJsonValue& data = QJsonValue::Null)
    {
        ApiReply r;
        r.data = data;
        return r;
    }
    static ApiReply fail(int code, const QString& msg)
    {
        ApiReply r;
        r.code = code;
        r.msg = msg;
        return r;
    }
};
