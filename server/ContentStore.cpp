/*
 * Loads the sample content from disk into memory and answers queries against it. load() walks
 * <dir>/api, stores each JSON object under an operation name taken from its path, reads seed.json,
 * and takes the video prefixes from the network list. It must run before any query, since every
 * query reads only m_files, m_videoPrefixes and m_seed. lookup() picks one of a file's keyed cases
 * from the request fields, or falls back to the file's default. The placeholder helpers then turn
 * ${HOST}, ${BASE} and ${VIDEO} in the chosen data into this server's addresses.
 */
#include "ContentStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// These are the operation names as load() stores them, so they index m_files directly.
const char* kNetworkList = "pc/v1/school/network/list";
const char* kCharacterList = "pc/v1/material/character/list";

// On an open or parse failure this prints the reason to stderr and returns false, and the caller
// skips the file.
bool readJson(const fs::path& file, QJsonDocument& doc)
{
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "content: cannot read %s\n", file.c_str());
        return false;
    }
    // fromJson reports failure only through err, so the check is on err.error; the offset tells
    // where parsing stopped.
    QJsonParseError err;
    doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError) {
        std::fprintf(stderr, "content: %s: %s at offset %d\n", file.c_str(), qPrintable(err.errorString()),
                     err.offset);
        return false;
    }
    return true;
}

} // namespace

void ContentStore::load(const std::string& dir)
{
    // All three members are cleared first, so a second load keeps nothing from an earlier folder.
    m_files.clear();
    m_videoPrefixes.clear();
    m_seed = {};
    const fs::path api = fs::path(dir) / "api";
    // The error_code overloads keep filesystem failures from throwing.
    std::error_code ec;
    if (fs::is_directory(api, ec)) {
        for (auto it = fs::recursive_directory_iterator(api, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            // A failed step ends the walk, and the files already stored stay.
            if (ec)
                break;
            if (!it->is_regular_file() || it->path().extension() != ".json")
                continue;
            QJsonDocument doc;
            if (!readJson(it->path(), doc))
                continue;
            // Only objects are stored, because lookup() reads their "key", "cases" and "default"
            // members.
            if (!doc.isObject()) {
                std::fprintf(stderr, "content: %s is not a JSON object\n", it->path().c_str());
                continue;
            }
            // The path relative to api, with the extension dropped and forward slashes, becomes
            // the name: api/pc/v1/school/network/list.json gives "pc/v1/school/network/list".
            std::string op = fs::relative(it->path(), api).replace_extension().generic_string();
            m_files[op] = doc.object();
        }
    } else {
        std::fprintf(stderr, "content: no folder %s\n", api.c_str());
    }
    QJsonDocument seedDoc;
    const fs::path seedFile = fs::path(dir) / "seed.json";
    // A missing or unreadable seed leaves m_seed empty, and hasSeed() then reports false.
    if (fs::exists(seedFile, ec) && readJson(seedFile, seedDoc))
        m_seed = seedDoc.object();

    // Video server prefixes are the path part of each listed url ("${HOST}/vs1" gives "vs1").
    const QJsonArray servers = networkList().toArray();
    for (const QJsonValue& s : servers) {
        QString url = s.toObject().value(QStringLiteral("url")).toString();
        // Everything after the first slash is kept, so a url with no slash adds no prefix.
        int slash = url.indexOf(QLatin1Char('/'));
        if (slash < 0)
            continue;
        QString prefix = url.mid(slash + 1);
        // Trailing slashes are dropped and nested paths are refused: "${HOST}/vs2/" gives "vs2",
        // while "${HOST}/a/b" adds nothing.
        while (prefix.endsWith(QLatin1Char('/')))
            prefix.chop(1);
        if (!prefix.isEmpty() && !prefix.contains(QLatin1Char('/')))
            m_videoPrefixes.push_back(prefix.toStdString());
    }
}

// A case key is one value per key field joined by '|', and "*" matches anything. The key matches
// only when its part count equals the value count. exact counts the literal parts: against
// ("1","2"), "1|*" matches with exact 1, "1|2" with exact 2, and "1|3" fails.
bool ContentStore::caseMatches(const QString& caseKey, const QStringList& values, int& exact)
{
    const QStringList parts = caseKey.split(QLatin1Char('|'));
    if (parts.size() != values.size())
        return false;
    exact = 0;
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("*"))
            continue;
        if (parts[i] != values[i])
            return false;
        ++exact;
    }
    return true;
}

std::optional<QJsonValue> ContentStore::lookup(const std::string& operation, const FormFields& fields) const
{
    auto it = m_files.find(operation);
    if (it == m_files.end())
        return std::nullopt;
    const QJsonObject& file = it->second;
    const QJsonArray key = file.value(QStringLiteral("key")).toArray();
    if (!key.isEmpty()) {
        QStringList values;
        for (const QJsonValue& k : key)
            values << fields.text(k.toString().toStdString()).trimmed();
        const QJsonObject cases = file.value(QStringLiteral("cases")).toObject();
        int best = -1;
        QJsonValue chosen;
        for (auto c = cases.begin(); c != cases.end(); ++c) {
            int exact = 0;
            // The case with the most literal parts wins. On a tie the earlier case in iteration
            // order stays, because only a strictly greater count replaces it.
            if (caseMatches(c.key(), values, exact) && exact > best) {
                best = exact;
                chosen = c.value();
            }
        }
        // best starts at -1, so an all-star case with exact 0 still counts as a match.
        if (best >= 0)
            return chosen;
    }
    // The default is used when the file has no key fields or no case matched; without one the
    // result is nullopt.
    if (file.contains(QStringLiteral("default")))
        return file.value(QStringLiteral("default"));
    return std::nullopt;
}

// Every case is scanned whatever its other key parts say, so matching records of all lessons of
// the edition are gathered.
QJsonArray ContentStore::findCharacters(const QString& materialId, const QString& character) const
{
    QJsonArray found;
    auto it = m_files.find(kCharacterList);
    if (it == m_files.end() || character.isEmpty())
        return found;
    const QJsonObject& file = it->second;
    const QJsonArray key = file.value(QStringLiteral("key")).toArray();
    // If no key field is material_id, this stays -1 and no case is filtered out by edition.
    int materialPos = -1;
    for (int i = 0; i < key.size(); ++i) {
        if (key[i].toString() == QLatin1String("material_id"))
            materialPos = i;
    }
    const QJsonObject cases = file.value(QStringLiteral("cases")).toObject();
    for (auto c = cases.begin(); c != cases.end(); ++c) {
        if (materialPos >= 0) {
            const QStringList parts = c.key().split(QLatin1Char('|'));
            // A case is skipped when its key is too short or names another edition; "*" in that
            // place matches every edition.
            if (materialPos >= parts.size()
                || (parts[materialPos] != materialId && parts[materialPos] != QLatin1String("*")))
                continue;
        }
        const QJsonValue data = c.value();
        // A case may hold one record or an array; a single record is wrapped so both are scanned
        // alike.
        const QJsonArray records = data.isArray() ? data.toArray() : QJsonArray{data};
        for (const QJsonValue& r : records) {
            if (r.toObject().value(QStringLiteral("KW_SZ")).toString() == character)
                found.append(r);
        }
    }
    return found;
}

// toVariant().toString() lets a numeric JSON id compare with the text id, so an id of 3 in the
// file matches "3".
QString ContentStore::pickName(const char* operation, const QString& id, const char* nameKey) const
{
    auto it = m_files.find(operation);
    if (it == m_files.end() || id.isEmpty())
        return {};
    const QJsonArray list = it->second.value(QStringLiteral("default")).toArray();
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("id")).toVariant().toString() == id)
            return o.value(QLatin1String(nameKey)).toString();
    }
    return {};
}

QString ContentStore::gradeName(const QString& id) const
{
    return pickName("pc/v1/class/grade/list", id, "grade_name");
}

QString ContentStore::className(const QString& id) const
{
    return pickName("pc/v1/class/class/list", id, "class_name");
}

// When the file has no default, a built-in two-entry list is returned, and load() takes the
// prefixes vs1 and vs2 from it.
QJsonValue ContentStore::networkList() const
{
    auto it = m_files.find(kNetworkList);
    if (it != m_files.end() && it->second.contains(QStringLiteral("default")))
        return it->second.value(QStringLiteral("default"));
    QJsonArray list;
    list.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("本地视频服务器一")},
                            {QStringLiteral("url"), QStringLiteral("${HOST}/vs1")}});
    list.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("本地视频服务器二")},
                            {QStringLiteral("url"), QStringLiteral("${HOST}/vs2")}});
    return list;
}

ContentStore::Placeholders ContentStore::placeholders(const std::string& hostHeader, int port) const
{
    static const QRegularExpression sane(QStringLiteral("^[A-Za-z0-9.\\-]+(:[0-9]{1,5})?$"));
    Placeholders p;
    QString host = QString::fromStdString(hostHeader);
    if (host.isEmpty() || !sane.match(host).hasMatch())
        host = QStringLiteral("127.0.0.1:%1").arg(port);
    else if (!host.contains(QLatin1Char(':')))
        host += QStringLiteral(":%1").arg(port);
    p.host = host;
    p.base = QStringLiteral("http://") + host;
    p.video = p.base;
    if (!m_videoPrefixes.empty())
        p.video += QLatin1Char('/') + QString::fromStdString(m_videoPrefixes.front());
    return p;
}

QString ContentStore::substitute(QString text, const Placeholders& p)
{
    // Text with no "${" marker is returned at once, skipping the three replace passes.
    if (!text.contains(QLatin1String("${")))
        return text;
    text.replace(QLatin1String("${HOST}"), p.host);
    text.replace(QLatin1String("${BASE}"), p.base);
    text.replace(QLatin1String("${VIDEO}"), p.video);
    return text;
}

// Arrays and objects are rebuilt recursively, so strings at any depth are replaced. Object keys
// are copied unchanged, and numbers, booleans and null pass through as they are.
QJsonValue ContentStore::substitute(const QJsonValue& value, const Placeholders& p)
{
    switch (value.type()) {
    case QJsonValue::String:
        return substitute(value.toString(), p);
    case QJsonValue::Array: {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray())
            out.append(substitute(v, p));
        return out;
    }
    case QJsonValue::Object: {
        QJsonObject in = value.toObject();
        QJsonObject out;
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), substitute(it.value(), p));
        return out;
    }
    default:
        return value;
    }
}
