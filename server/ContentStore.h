#pragma once

#include "FormFields.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The sample content: one JSON file per read-only operation (see content/FORMAT.md), plus the seed.
class ContentStore
{
public:
    // Texts that stand for addresses of this server inside the content.
    struct Placeholders
    {
        QString host;   // "127.0.0.1:18080"
        QString base;   // "http://127.0.0.1:18080"
        QString video;  // base + "/" + first video prefix
    };

    // Reads every file under <dir>/api; problems are printed and the file skipped.
    void load(const std::string& dir);

    bool has(const std::string& operation) const { return m_files.count(operation) > 0; }
    // The data for an operation and its request fields, placeholders not yet replaced.
    std::optional<QJsonValue> lookup(const std::string& operation, const FormFields& fields) const;
    // Character records of one edition whose KW_SZ is `character`, over every lesson.
    QJsonArray findCharacters(const QString& materialId, const QString& character) const;
    // Display name of a grade or a class of the creation pick lists, empty when unknown.
    QString gradeName(const QString& id) const;
    QString className(const QString& id) const;

    // Path prefixes of the video servers ("vs1", ...), from the network list.
    const std::vector<std::string>& videoPrefixes() const { return m_videoPrefixes; }
    // The network list's data, built in when the content has none.
    QJsonValue networkList() const;

    QJsonObject seed() const { return m_seed; }
    bool hasSeed() const { return !m_seed.isEmpty(); }
    size_t fileCount() const { return m_files.size(); }

    Placeholders placeholders(const std::string& hostHeader, int port) const;
    static QJsonValue substitute(const QJsonValue& value, const Placeholders& p);
    static QString substitute(QString text, const Placeholders& p);

private:
    static bool caseMatches(const QString& caseKey, const QStringList& values, int& exact);
    QString pickName(const char* operation, const QString& id, const char* nameKey) const;

    std::map<std::string, QJsonObject> m_files;
    std::vector<std::string> m_videoPrefixes;
    QJsonObject m_seed;
};
