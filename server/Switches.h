#pragma once

#include <QJsonObject>
#include <QString>

#include <map>
#include <mutex>
#include <optional>
#include <string>

// Run-time switches for demos and tests: failures, delays and an announced update.
class Switches
{
public:
    struct Failure
    {
        int code = 500;
        QString msg;
        int httpStatus = 0;   // non-zero: answer this HTTP status with an empty body instead
        int remaining = -1;   // replies left to fail; -1 until cleared
    };

    // `path` is an operation ("pc/v1/class/list") or any request path; "*" fails every operation.
    void setFailure(const std::string& path, const Failure& f);
    void clearFailures();
    // The failure to answer now for a request path, counting it down.
    std::optional<Failure> takeFailure(const std::string& path);

    void setDelay(int ms, const std::string& path);
    int delayFor(const std::string& path) const;

    void setUpdate(const QJsonObject& record);
    void clearUpdate();
    std::optional<QJsonObject> update() const;

    void clearAll();
    QJsonObject state() const;

    static std::string normalise(std::string path);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Failure> m_failures;
    int m_delayMs = 0;
    std::string m_delayPath;
    std::optional<QJsonObject> m_update;
};
