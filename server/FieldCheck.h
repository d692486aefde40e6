#pragma once

#include "ApiReply.h"
#include "FormFields.h"

#include <cstdint>
#include <initializer_list>
#include <optional>

// Checks of the fields a request must carry; each gives the reply that refuses the request,
// or nothing when the fields are fine.
class FieldCheck
{
public:
    // Every one of `names` there and not blank.
    static std::optional<ApiReply> required(const FormFields& f, std::initializer_list<const char*> names);
    // A required id field: missing, or not a positive number; the id goes to `out`.
    static std::optional<ApiReply> positiveId(const FormFields& f, const char* name, int64_t& out);
};
