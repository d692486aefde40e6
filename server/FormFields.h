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
    // Query parameters of `req`, plus the pairs of a url-encoded `body`.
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

    // One multipart part: a plain field, or a file when the part named a file.
    void addPart(File part, bool isFile);

private:
    std::map<std::string, std::string> m_fields;
    std::vector<File> m_files;
};
