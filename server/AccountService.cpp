/*
 * Handles teacher accounts: signed login, registration, SMS-code password reset and password
 * change, backed by the shared Database and an in-memory map of SMS codes. Each request handler
 * first checks the MD5 request signature and then the form fields, and only after that touches the
 * database under its recursive mutex. Passwords are stored as libsodium pwhash strings, and tokens
 * as SHA-256 hex digests with an expiry in epoch seconds. Registration and reset must take a code
 * issued by sendSms within m_smsTtl seconds, and each code works only once.
 */
#include "AccountService.h"

#include "ErrorCodes.h"
#include "FieldCheck.h"
#include "SqlStatement.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace ErrorCodes;

namespace {

// Wall-clock seconds since 1970, the unit used for token and SMS expiry.
long long now()
{
    return static_cast<long long>(std::time(nullptr));
}

// sodium_bin2hex writes a terminating NUL, so the buffer gets one extra byte, and resize then
// drops it; 24 bytes become 48 hex characters.
std::string toHex(const unsigned char* data, size_t n)
{
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, n);
    out.resize(n * 2);
    return out;
}

ApiReply badPassword()
{
    return ApiReply::fail(BadPassword, QStringLiteral("密码须为 6-20 个字符（0-9、a-z、A-Z、*、&、@、_）"));
}

} // namespace

AccountService::AccountService(Database& db, std::string signKey, long long tokenTtl, long long smsTtl)
    : m_db(db)
    , m_signKey(std::move(signKey))
    , m_tokenTtl(tokenTtl)
    , m_smsTtl(smsTtl)
{
}

// Example: fields {b:"2", a:"1"} with key "K" hash the text "Ka1b2". Names are turned back into
// std::string to look up their values in the map.
QString AccountService::sign(const std::map<std::string, std::string>& fields, const std::string& key)
{
    // Sorted as the client sorts its keys (QString order).
    QStringList names;
    for (const auto& kv : fields)
        names << QString::fromStdString(kv.first);
    std::sort(names.begin(), names.end());
    QByteArray text = QByteArray::fromStdString(key);
    for (const QString& n : names) {
        text += n.toUtf8();
        text += QByteArray::fromStdString(fields.at(n.toStdString()));
    }
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toUpper());
}

// The "sign" field is left out of the signed text because it carries the result. The given value
// is upper-cased, so a lower-case hex signature also passes. The lengths are compared first
// because sodium_memcmp compares a fixed length in constant time.
bool AccountService::signatureValid(const FormFields& fields) const
{
    if (!fields.has("sign"))
        return false;
    std::map<std::string, std::string> signed_ = fields.all();
    signed_.erase("sign");
    const std::string expected = sign(signed_, m_signKey).toStdString();
    std::string given = QString::fromStdString(fields.value("sign")).toUpper().toStdString();
    return given.size() == expected.size() && sodium_memcmp(given.data(), expected.data(), given.size()) == 0;
}

// Eleven digits: a 1, then 3 to 9, then nine more digits. The regex is static, so it is compiled
// once.
bool AccountService::mobileValid(const QString& mobile)
{
    static const QRegularExpression re(QStringLiteral("^1[3-9]\\d{9}$"));
    return re.match(mobile).hasMatch();
}

bool AccountService::passwordValid(const QString& password)
{
    // 6 to 20 characters, each a digit, an ASCII letter or one of * & @ _.
    static const QRegularExpression re(QStringLiteral("^[\\da-zA-Z\\*&@_]{6,20}$"));
    return re.match(password).hasMatch();
}

// The output string encodes the algorithm, the salt and the limits, so checkPassword needs nothing
// else. If hashing fails, an empty string comes back, and every caller treats that as a server
// error.
std::string AccountService::hashPassword(const std::string& password)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return out;
}

bool AccountService::checkPassword(const std::string& hash, const std::string& password)
{
    // An empty stored hash is refused before libsodium sees it.
    return !hash.empty() && crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string AccountService::tokenDigest(const std::string& token)
{
    // Only a digest of each token is kept, so the database does not hold usable tokens.
    unsigned char d[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(d, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    return toHex(d, sizeof d);
}

// 24 random bytes give a 48-character hex token. Expired rows are purged on every issue, so the
// table holds roughly the live tokens. Only the raw token is returned to the caller; the row keeps
// its digest.
std::string AccountService::issueToken(int64_t uid)
{
    unsigned char raw[24];
    randombytes_buf(raw, sizeof raw);
    std::string token = toHex(raw, sizeof raw);
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    SqlStatement(m_db.handle(), "DELETE FROM tokens WHERE expires <= ?").bind(1, now()).run();
    SqlStatement(m_db.handle(), "INSERT INTO tokens(token_hash, uid, expires) VALUES (?, ?, ?)")
        .bind(1, tokenDigest(token))
        .bind(2, uid)
        .bind(3, now() + m_tokenTtl)
        .run();
    return token;
}

std::optional<int64_t> AccountService::authenticate(const std::string& token) const
{
    // An empty token is refused without a query. A token stops working at the second its expires
    // value is reached, which matches the <= in the purge.
    if (token.empty())
        return std::nullopt;
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    SqlStatement q(m_db.handle(), "SELECT uid FROM tokens WHERE token_hash = ? AND expires > ?");
    q.bind(1, tokenDigest(token)).bind(2, now());
    if (q.next())
        return q.integer(0);
    return std::nullopt;
}

void AccountService::expireAllTokens()
{
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    // Setting expires to 0 makes every token fail the expires > now test, and the next issueToken
    // deletes these rows.
    m_db.exec("UPDATE tokens SET expires = 0");
}

std::string AccountService::lastSmsCode(const std::string& mobile) const
{
    std::lock_guard<std::mutex> lock(m_smsMutex);
    auto it = m_sms.find(mobile);
    // Gives an empty string both when nothing was sent and when the code has already been taken.
    return it == m_sms.end() ? std::string() : it->second.code;
}

bool AccountService::takeSmsCode(const std::string& mobile, const std::string& code)
{
    std::lock_guard<std::mutex> lock(m_smsMutex);
    auto it = m_sms.find(mobile);
    // A stored code that is already cleared is refused first, so an empty submitted code can never
    // match a used entry.
    if (it == m_sms.end() || it->second.code.empty() || it->second.expires <= now() || it->second.code != code)
        return false;
    // A code works once; the resend limit keeps counting from when it was sent.
    it->second.code.clear();
    return true;
}

int64_t AccountService::createTeacher(const std::string& username, const std::string& password,
                                      const std::string& nickname, const std::string& avatar, int schoolCache)
{
    // The slow password hash runs before the database lock is taken.
    const std::string hash = hashPassword(password);
    if (hash.empty())
        return 0;
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    SqlStatement ins(m_db.handle(), "INSERT INTO teachers(username, pwhash, nickname, avatar, school_cache, created) "
                                    "VALUES (?, ?, ?, ?, ?, ?)");
    ins.bind(1, username).bind(2, hash).bind(3, nickname).bind(4, avatar).bind(5, int64_t(schoolCache)).bind(6, now());
    if (!ins.run())
        return 0;
    return m_db.lastInsertId();
}

// The checks run in this order: signature, required fields, mobile format, password format. The
// first failure is returned. The trimmed mobile is written out only when the mobile check is
// reached.
std::optional<ApiReply> AccountService::checkCodeForm(const FormFields& f, QString& mobile) const
{
    if (!signatureValid(f))
        return ApiReply::fail(BadSignature, QStringLiteral("签名验证失败"));
    if (auto missing = FieldCheck::required(f, {"username", "password", "verify_code"}))
        return missing;
    mobile = f.text("username").trimmed();
    if (!mobileValid(mobile))
        return ApiReply::fail(BadMobile, QStringLiteral("手机号码格式不正确"));
    if (!passwordValid(f.text("password")))
        return badPassword();
    return std::nullopt;
}

ApiReply AccountService::login(const FormFields& f)
{
    if (!signatureValid(f))
        return ApiReply::fail(BadSignature, QStringLiteral("签名验证失败"));
    if (auto missing = FieldCheck::required(f, {"username", "password"}))
        return *missing;
    // The row is copied out inside a block, so the database lock is released before the password
    // check and issueToken. The username is trimmed, but the password is used as sent.
    int64_t uid = 0;
    std::string hash, nickname, avatar;
    int64_t schoolCache = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
        SqlStatement q(m_db.handle(),
                       "SELECT uid, pwhash, nickname, avatar, school_cache FROM teachers WHERE username = ?");
        q.bind(1, f.text("username").trimmed().toStdString());
        if (!q.next())
            return ApiReply::fail(UnknownAccount, QStringLiteral("账号不存在，请先注册"));
        uid = q.integer(0);
        hash = q.text(1);
        nickname = q.text(2);
        avatar = q.text(3);
        schoolCache = q.integer(4);
    }
    if (!checkPassword(hash, f.value("password")))
        return ApiReply::fail(WrongPassword, QStringLiteral("密码错误"));
    // The uid goes out as a string, but school_cache goes out as a number.
    QJsonObject data{{QStringLiteral("login_token"), QString::fromStdString(issueToken(uid))},
                     {QStringLiteral("uid"), QString::number(uid)},
                     {QStringLiteral("avatar"), QString::fromStdString(avatar)},
                     {QStringLiteral("nickname"), QString::fromStdString(nickname)},
                     {QStringLiteral("school_cache"), int(schoolCache)}};
    return ApiReply::ok(data);
}

ApiReply AccountService::sendSms(const FormFields& f)
{
    if (!signatureValid(f))
        return ApiReply::fail(BadSignature, QStringLiteral("签名验证失败"));
    if (auto missing = FieldCheck::required(f, {"mobile"}))
        return *missing;
    const QString mobile = f.text("mobile").trimmed();
    if (!mobileValid(mobile))
        return ApiReply::fail(BadMobile, QStringLiteral("手机号码格式不正确"));
    const std::string key = mobile.toStdString();
    std::string code;
    {
        std::lock_guard<std::mutex> lock(m_smsMutex);
        auto it = m_sms.find(key);
        const long long t = now();
        // Resends within 60 seconds are refused with the remaining wait; for example, sent at
        // t=100 and asked again at t=145 gives a wait of 15.
        if (it != m_sms.end() && t - it->second.sentAt < 60) {
            const long long wait = 60 - (t - it->second.sentAt);
            return ApiReply::fail(SmsTooOften, QStringLiteral("验证码发送过于频繁，请%1秒后再试").arg(wait));
        }
        char buf[8];
        // randombytes_uniform gives 0 to 999999, and %06u pads it to six digits, so 42 becomes
        // "000042". buf holds those six characters plus the NUL.
        std::snprintf(buf, sizeof buf, "%06u", unsigned(randombytes_uniform(1000000)));
        code = buf;
        // This replaces any earlier entry for the number, so only the newest code can be taken,
        // and the 60-second window restarts.
        m_sms[key] = SmsCode{code, t, t + m_smsTtl};
    }
    // No SMS gateway here: the console stands in for the phone.
    std::printf("[sms] %s 的验证码：%s（%lld 秒内有效）\n", key.c_str(), code.c_str(), m_smsTtl);
    // Flushed so the line appears at once even when stdout is a pipe.
    std::fflush(stdout);
    return ApiReply::ok();
}

ApiReply AccountService::registerTeacher(const FormFields& f)
{
    QString mobile;
    if (auto bad = checkCodeForm(f, mobile))
        return *bad;
    {
        std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
        SqlStatement q(m_db.handle(), "SELECT 1 FROM teachers WHERE username = ?");
        q.bind(1, mobile.toStdString());
        // The existing-account check comes before takeSmsCode, so a refused registration does not
        // use up the code.
        if (q.next())
            return ApiReply::fail(AccountExists, QStringLiteral("该手机号已注册，请直接登录"));
    }
    if (!takeSmsCode(mobile.toStdString(), f.text("verify_code").trimmed().toStdString()))
        return ApiReply::fail(BadSmsCode, QStringLiteral("验证码错误或已过期"));
    // The nickname takes the last four digits of the mobile; for example, 13812345678 ends in
    // 5678.
    const QString nickname = QStringLiteral("教师%1").arg(mobile.right(4));
    const int64_t uid = createTeacher(mobile.toStdString(), f.value("password"), nickname.toStdString(), "", 1);
    if (!uid)
        return ApiReply::fail(ServerError, QStringLiteral("服务器内部错误，请稍后再试"));
    QJsonObject data{{QStringLiteral("uid"), QString::number(uid)},
                     {QStringLiteral("username"), mobile},
                     {QStringLiteral("login_token"), QString::fromStdString(issueToken(uid))}};
    return ApiReply::ok(data);
}

ApiReply AccountService::forgetPassword(const FormFields& f)
{
    QString mobile;
    if (auto bad = checkCodeForm(f, mobile))
        return *bad;
    int64_t uid = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
        SqlStatement q(m_db.handle(), "SELECT uid FROM teachers WHERE username = ?");
        q.bind(1, mobile.toStdString());
        if (!q.next())
            return ApiReply::fail(UnknownAccount, QStringLiteral("账号不存在，请先注册"));
        uid = q.integer(0);
    }
    // As in registration, the account lookup comes first, so a code is consumed only for a number
    // that has an account.
    if (!takeSmsCode(mobile.toStdString(), f.text("verify_code").trimmed().toStdString()))
        return ApiReply::fail(BadSmsCode, QStringLiteral("验证码错误或已过期"));
    const std::string hash = hashPassword(f.value("password"));
    if (hash.empty())
        return ApiReply::fail(ServerError, QStringLiteral("服务器内部错误，请稍后再试"));
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    SqlStatement(m_db.handle(), "UPDATE teachers SET pwhash = ? WHERE uid = ?").bind(1, hash).bind(2, uid).run();
    // Whoever knew the old password is signed out.
    SqlStatement(m_db.handle(), "DELETE FROM tokens WHERE uid = ?").bind(1, uid).run();
    return ApiReply::ok();
}

ApiReply AccountService::changePassword(const FormFields& f)
{
    if (!signatureValid(f))
        return ApiReply::fail(BadSignature, QStringLiteral("签名验证失败"));
    const std::string token = f.value("token");
    // The token is checked before the fields, so an unauthenticated request gets TokenInvalid even
    // if fields are missing.
    auto uid = authenticate(token);
    if (!uid)
        return ApiReply::fail(TokenInvalid, tokenInvalidMessage());
    if (auto missing = FieldCheck::required(f, {"password", "newpassword"}))
        return *missing;
    // Only the new password's format is checked; the old one just has to verify against the stored
    // hash.
    if (!passwordValid(f.text("newpassword")))
        return badPassword();
    std::string hash;
    {
        std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
        SqlStatement q(m_db.handle(), "SELECT pwhash FROM teachers WHERE uid = ?");
        q.bind(1, *uid);
        if (!q.next())
            return ApiReply::fail(UnknownAccount, QStringLiteral("账号不存在，请先注册"));
        hash = q.text(0);
    }
    if (!checkPassword(hash, f.value("password")))
        return ApiReply::fail(WrongPassword, QStringLiteral("原密码错误"));
    const std::string newHash = hashPassword(f.value("newpassword"));
    if (newHash.empty())
        return ApiReply::fail(ServerError, QStringLiteral("服务器内部错误，请稍后再试"));
    std::lock_guard<std::recursive_mutex> lock(m_db.mutex());
    SqlStatement(m_db.handle(), "UPDATE teachers SET pwhash = ? WHERE uid = ?").bind(1, newHash).bind(2, *uid).run();
    // Other sign-ins end; the one that changed the password stays.
    SqlStatement(m_db.handle(), "DELETE FROM tokens WHERE uid = ? AND token_hash <> ?")
        .bind(1, *uid)
        .bind(2, tokenDigest(token))
        .run();
    return ApiReply::ok();
}
