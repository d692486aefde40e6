/*
 * Numeric result codes the server puts in its replies, plus builders for messages shared by many
 * fields. 200, 401, 404 and 500 reuse HTTP status numbers, while 4001 to 4019 cover request and
 * data failures. missingField and badValue put the field name into the %1 slot of their text.
 */
#pragma once

#include <QString>

// Failure codes of the service; each has its own Chinese message.
namespace ErrorCodes {
constexpr int Ok = 200;
constexpr int TokenInvalid = 401;
constexpr int UnknownOperation = 404;
constexpr int MissingField = 4001;
constexpr int BadSignature = 4002;
constexpr int BadMobile = 4003;
constexpr int UnknownAccount = 4004;
constexpr int WrongPassword = 4005;
constexpr int BadSmsCode = 4006;
constexpr int SmsTooOften = 4007;
constexpr int AccountExists = 4008;
constexpr int BadPassword = 4009;
constexpr int UnknownClass = 4010;
constexpr int NotYourClass = 4011;
constexpr int UnknownHomework = 4012;
constexpr int NotYourHomework = 4013;
constexpr int UnknownSubmission = 4014;
constexpr int BadValue = 4015;
constexpr int NoContent = 4016;
constexpr int UnknownGradeOrClass = 4017;
constexpr int ClassExists = 4018;
constexpr int CharacterNotFound = 4019;
constexpr int ServerError = 500;

inline QString tokenInvalidMessage() { return QStringLiteral("登录已失效，请重新登录"); }
inline QString missingField(const QString& name) { return QStringLiteral("缺少参数：%1").arg(name); }
inline QString badValue(const QString& name) { return QStringLiteral("参数错误：%1").arg(name); }
} // namespace ErrorCodes
