#pragma once

#include <sqlite3.h>

#include <mutex>
#include <string>

// The server's SQLite file: accounts, tokens, classes, members, homework, submissions, history.
class Database
{
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when missing) the file; `created` tells whether it was new.
    bool open(const std::string& path, bool& created, std::string& error);
    bool exec(const char* sql);
    int64_t lastInsertId() const;
    int changes() const;

    sqlite3* handle() const { return m_db; }
    // Held by every service for the whole of one operation.
    std::recursive_mutex& mutex() { return m_mutex; }

private:
    bool createSchema();

    sqlite3* m_db = nullptr;
    std::recursive_mutex m_mutex;
};
