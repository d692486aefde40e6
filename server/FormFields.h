#pragma once

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace httplib {
struct Request;
}

// The fields of one request: multipart/form-data parts, url-encoded pairs or query parameters.
class FormFields
{
public:
    struct File
    {
        std::string name;
        std::string filename;
        std::string contentType;
        std::string content;
    };

    FormFields() = default;
    // `body` is the raw request body; an empty multipart form (only the closing boundary) is valid.
    FormFields(const httplib::Request& req, const std::string& body);

    bool has(const std::string& name) const { return m_fields.count(name) > 0; }
    std::string value(const std::string& name) const;
    QString text(const std::string& name) const { return QString::fromStdString(value(name)); }
    // The value as a whole number, or `fallback` when it is missing or not a number.
    long long number(const std::string& name, long long fallback) const;
    // Whether a required field is there and not blank.
    bool filled(const std::string& name) const;

    void set(const std::string& name, const std::string& value) { m_fields[name] = value; }
    const std::map<std::string, std::string>& all() const { return m_fields; }
    const std::vector<File>& files() const { return m_files; }

    // Parses a multipart/form-data body; false when it is malformed.
    bool parseMultipart(const std::string& contentType, const std::string& body);

private:
    std::map<std::string, std::string> m_fields;
    std::vector<File> m_files;
};
