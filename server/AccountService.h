#pragma once

#include "ApiReply.h"
#include "Database.h"
#include "FormFields.h"

#include <QString>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// Teachers, their passwords, sign-in tokens and SMS codes; checks the signature of account requests.
class AccountService
{
public:
    AccountService(Database& db, std::string signKey, long long tokenTtl, long long smsTtl);

    // The request signature: MD5 (upper-case hex) of key + every field name and value sorted by name.
    static QString sign(const std::map<std::string, std::string>& fields, const std::string& key);
    bool signatureValid(const FormFields& fields) const;

    ApiReply login(const FormFields& fields);
    ApiReply registerTeacher(const FormFields& fields);
    ApiReply sendSms(const FormFields& fields);
    ApiReply forgetPassword(const FormFields& fields);
    ApiReply changePassword(const FormFields& fields);

    // The teacher behind a token that is known and not expired.
    std::optional<int64_t> authenticate(const std::string& token) const;
    void expireAllTokens();
    // Last SMS code sent to a number, for tests and the demo console.
    std::string lastSmsCode(const std::string& mobile) const;

    // Adds a teacher (seed); returns the new uid or 0.
    int64_t createTeacher(const std::string& username, const std::string& password, const std::string& nickname,
                          const std::string& avatar, int schoolCache);

    static bool mobileValid(const QString& mobile);
    static bool passwordValid(const QString& password);

private:
    struct SmsCode
    {
        std::string code;
        long long sentAt = 0;
        long long expires = 0;
    };

    // The signed form of registration and reset (mobile number as "username", new password,
    // SMS code): the refusing reply, or nothing with the mobile number in `mobile`.
    std::optional<ApiReply> checkCodeForm(const FormFields& f, QString& mobile) const;
    std::string issueToken(int64_t uid);
    bool takeSmsCode(const std::string& mobile, const std::string& code);
    static std::string hashPassword(const std::string& password);
    static bool checkPassword(const std::string& hash, const std::string& password);
    static std::string tokenDigest(const std::string& token);

    Database& m_db;
    std::string m_signKey;
    long long m_tokenTtl;
    long long m_smsTtl;
    mutable std::mutex m_smsMutex;
    std::map<std::string, SmsCode> m_sms;
};
