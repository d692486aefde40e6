/*
 * Gathers a request's fields into one map, from its query parameters and, when url-encoded, its
 * body; addPart adds multipart parts.
 */
#include "FormFields.h"

#include <httplib.h>

#include <cstdlib>

FormFields::FormFields(const httplib::Request& req, const std::string& body)
{
    for (const auto& [name, value] : req.params)
        m_fields[name] = value;
    // rfind at 0 is a prefix test, so a charset suffix is allowed. Body fields come after query
    // ones, so the body wins for a name in both.
    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        httplib::Params params;
        httplib::detail::parse_query_text(body, params);
        for (const auto& [name, value] : params)
            m_fields[name] = value;
    }
}

void FormFields::addPart(File part, bool isFile)
{
    if (part.name.empty())
        return;
    if (isFile)
        m_files.push_back(std::move(part));
    else
        m_fields[part.name] = std::move(part.content);
}

std::string FormFields::value(const std::string& name) const
{
    auto it = m_fields.find(name);
    return it == m_fields.end() ? std::string() : it->second;
}

long long FormFields::number(const std::string& name, long long fallback) const
{
    std::string v = value(name);
    if (v.empty())
        return fallback;
    char* end = nullptr;
    long long n = std::strtoll(v.c_str(), &end, 10);
    // Only a whole decimal number counts: "42" gives 42, while "42x" gives the fallback.
    return (end && *end == '\0') ? n : fallback;
}

bool FormFields::filled(const std::string& name) const
{
    return !QString::fromStdString(value(name)).trimmed().isEmpty();
}
