/*
 * Keeps the demo and test switches behind one mutex: failures per path, a single delay, and an
 * optional announced update record. Paths are normalised both when stored and when looked up, so
 * "/pc/v1/x/" and "pc/v1/x" are the same key. takeFailure counts down failures that have a limit
 * and removes them when they run out. state() reports everything as JSON.
 */
#include "Switches.h"

#include <QJsonArray>

// Only slashes at the two ends are removed; inner slashes stay, so "//a/b/" becomes "a/b".
std::string Switches::normalise(std::string path)
{
    while (!path.empty() && path.front() == '/')
        path.erase(path.begin());
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

void Switches::setFailure(const std::string& path, const Failure& f)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures[normalise(path)] = f;
}

void Switches::clearFailures()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.clear();
}

std::optional<Switches::Failure> Switches::takeFailure(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An exact path is tried first, and the "*" entry is used only when there is no exact one.
    auto it = m_failures.find(normalise(path));
    if (it == m_failures.end())
        it = m_failures.find("*");
    if (it == m_failures.end())
        return std::nullopt;
    Failure f = it->second;
    // The copy is taken before the count goes down, so the caller sees the value before this
    // reply. A positive count loses one per reply and the entry is removed at 0, so remaining 2
    // fails two replies. Negative counts never change.
    if (it->second.remaining > 0 && --it->second.remaining == 0)
        m_failures.erase(it);
    return f;
}

void Switches::setDelay(int ms, const std::string& path)
{
    // There is only one delay; each call replaces both the time and the path.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delayMs = ms;
    m_delayPath = normalise(path);
}

int Switches::delayFor(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_delayMs <= 0)
        return 0;
    // An empty path or "*" delays every request; otherwise only the normalised path that matches
    // exactly.
    if (m_delayPath.empty() || m_delayPath == "*" || normalise(path) == m_delayPath)
        return m_delayMs;
    return 0;
}

void Switches::setUpdate(const QJsonObject& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_update = record;
}

void Switches::clearUpdate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_update.reset();
}

std::optional<QJsonObject> Switches::update() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_update;
}

void Switches::clearAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.clear();
    m_delayMs = 0;
    m_delayPath.clear();
    m_update.reset();
}

QJsonObject Switches::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QJsonArray failures;
    // Failures are listed in the map's key order, which is sorted by path.
    for (const auto& [path, f] : m_failures) {
        failures.append(QJsonObject{{QStringLiteral("path"), QString::fromStdString(path)},
                                    {QStringLiteral("code"), f.code},
                                    {QStringLiteral("msg"), f.msg},
                                    {QStringLiteral("http_status"), f.httpStatus},
                                    {QStringLiteral("remaining"), f.remaining}});
    }
    QJsonObject s{{QStringLiteral("failures"), failures},
                  {QStringLiteral("delay_ms"), m_delayMs},
                  {QStringLiteral("delay_path"), QString::fromStdString(m_delayPath)}};
    if (m_update)
        s.insert(QStringLiteral("update"), *m_update);
    return s;
}
