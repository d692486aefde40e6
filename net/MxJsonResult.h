#pragma once

#include "net/IMxJsonObject.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

// Base of every reply result: reads the envelope (code, msg, time, data) and hands
// `data` to deserializeContinue() of the subclass.
class MxJsonResult : public QObject, public IMxJsonObject
{
    Q_OBJECT
public:
    enum Code
    {
        CodeOk = 200,
        CodeTokenInvalid = 401,
        CodeNoCode = -1000,
        CodeBadReply = -1001,
        CodeCancelled = -1002,
    };

    // Before any reply is read the result is a failure: no usable reply yet.
    static constexpr int InitialCode = CodeBadReply;

    explicit MxJsonResult(QObject* parent = nullptr);
    explicit MxJsonResult(QNetworkReply* reply, QObject* parent = nullptr);

    QByteArray toJson() override;
    QByteArray toFormData() override;
    QHttpMultiPart* toMultiPart() override;
    void deserialize(const QByteArray& body) override;
    void deserialize(const QString& text) override;
    void deserialize(QNetworkReply* reply) override;

    virtual void deserializeContinue();

    bool isOk() const { return code == CodeOk; }

    // A reply body fit for the debug output: access tokens and passwords masked.
    static QByteArray maskSecrets(const QByteArray& body);

    int code = InitialCode;
    QString msg;
    int time = 0;
    QJsonValue data = QJsonValue(QJsonValue::Null);

protected:
    // Reading helpers of the result classes: a text field by string conversion (a number
    // gives an empty text), a number field through a variant (1 and "1" both give 1).
    static QString jsonString(const QJsonObject& o, const QString& key);
    static int jsonInt(const QJsonObject& o, const QString& key);
    // Object form: `data` as an object; an empty one writes "<Class>::deserializeContinue jobj is empty."
    QJsonObject dataObject() const;
    // List form: true with a non-empty array; otherwise writes the class's empty-content
    // or format-error line and returns false.
    bool dataArray(QJsonArray* out) const;
    // Object-with-list form: true with a non-empty data.list; a data that is no object or
    // has no list array writes the format-error line, an empty list "内容为空。".
    bool dataList(QJsonArray* out) const;
    // Paged form: true with a non-empty page.list; no list writes "无 list 节点。", an empty
    // one "list 为空.".
    bool pageList(const QJsonObject& page, QJsonArray* out) const;
    // "<Class>::deserializeContinue <text>" to the debug output.
    void debugLine(const QString& text) const;
};
