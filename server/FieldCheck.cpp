/*
 * Each check returns the first reply that refuses the request, so a handler can send it as it is.
 */
#include "FieldCheck.h"

#include "ErrorCodes.h"

using namespace ErrorCodes;

std::optional<ApiReply> FieldCheck::required(const FormFields& f, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (!f.filled(n))
            return ApiReply::fail(MissingField, missingField(QString::fromLatin1(n)));
    }
    return std::nullopt;
}

std::optional<ApiReply> FieldCheck::positiveId(const FormFields& f, const char* name, int64_t& out)
{
    if (!f.filled(name))
        return ApiReply::fail(MissingField, missingField(QString::fromLatin1(name)));
    // The -1 fallback for non-numeric text makes "12a" fail as BadValue, just like "0" and "-3".
    out = f.number(name, -1);
    if (out <= 0)
        return ApiReply::fail(BadValue, badValue(QString::fromLatin1(name)));
    return std::nullopt;
}
