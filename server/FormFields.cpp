#include "FormFields.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The value of `attr` in a header such as: form-data; name="a"; filename="b.jpg"
std::string headerAttribute(const std::string& header, const std::string& attr)
{
    const std::string low = lower(header);
    size_t pos = 0;
    while ((pos = low.find(attr + "=", pos)) != std::string::npos) {
        if (pos > 0 && low[pos - 1] != ' ' && low[pos - 1] != ';' && low[pos - 1] != '\t') {
            pos += attr.size();
            continue;
        }
        size_t start = pos + attr.size() + 1;
        if (start < header.size() && header[start] == '"') {
            size_t end = header.find('"', start + 1);
            return end == std::string::npos ? std::string() : header.substr(start + 1, end - start - 1);
        }
        size_t end = header.find(';', start);
        std::string v = header.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back())))
            v.pop_back();
        return v;
    }
    return {};
}

} // namespace

FormFields::FormFields(const httplib::Request& req, const std::string& body)
{
    for (const auto& [name, value] : req.params)
        m_fields[name] = value;
    const std::string type = req.get_header_value("Content-Type");
    const std::string ltype = lower(type);
    if (ltype.rfind("multipart/form-data", 0) == 0) {
        parseMultipart(type, body);
    } else if (ltype.rfind("application/x-www-form-urlencoded", 0) == 0) {
        httplib::Params params;
        httplib::detail::parse_query_text(body, params);
        for (const auto& [name, value] : params)
            m_fields[name] = value;
    }
}

bool FormFields::parseMultipart(const std::string& contentType, const std::string& body)
{
    const std::string boundary = headerAttribute(contentType, "boundary");
    if (boundary.empty())
        return false;
    const std::string delimiter = "--" + boundary;
    size_t pos = body.find(delimiter);
    if (pos == std::string::npos)
        return false;
    for (;;) {
        pos += delimiter.size();
        if (body.compare(pos, 2, "--") == 0)
            return true; // closing boundary
        if (body.compare(pos, 2, "\r\n") != 0)
            return false;
        pos += 2;
        const size_t headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string::npos)
            return false;
        File part;
        size_t line = pos;
        while (line < headersEnd) {
            size_t eol = body.find("\r\n", line);
            if (eol == std::string::npos || eol > headersEnd)
                eol = headersEnd;
            const std::string header = body.substr(line, eol - line);
            const size_t colon = header.find(':');
            if (colon != std::string::npos) {
                const std::string key = lower(header.substr(0, colon));
                std::string value = header.substr(colon + 1);
                value.erase(0, value.find_first_not_of(" \t"));
                if (key == "content-disposition") {
                    part.name = headerAttribute(value, "name");
                    part.filename = headerAttribute(value, "filename");
                } else if (key == "content-type") {
                    part.contentType = value;
                }
            }
            line = eol + 2;
        }
        const size_t dataStart = headersEnd + 4;
        const size_t next = body.find("\r\n" + delimiter, dataStart);
        if (next == std::string::npos)
            return false;
        part.content = body.substr(dataStart, next - dataStart);
        if (!part.name.empty()) {
            if (part.filename.empty() && headerAttribute(body.substr(pos, headersEnd - pos), "filename").empty())
                m_fields[part.name] = part.content;
            else
                m_files.push_back(std::move(part));
        }
        pos = next + 2;
    }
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
    return (end && *end == '\0') ? n : fallback;
}

bool FormFields::filled(const std::string& name) const
{
    return !QString::fromStdString(value(name)).trimmed().isEmpty();
}
