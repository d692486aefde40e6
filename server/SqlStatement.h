#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

// One prepared SQLite statement; values are always bound, never pasted into the SQL text.
class SqlStatement
{
public:
    SqlStatement(sqlite3* db, const char* sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    SqlStatement& bind(int index, const std::string& value);
    SqlStatement& bind(int index, int64_t value);
    SqlStatement& bindNull(int index);

    // Steps once; true while a row is available.
    bool next();
    // Runs to the end; false on an error.
    bool run();

    std::string text(int column) const;
    int64_t integer(int column) const;
    bool isNull(int column) const;
    bool ok() const { return m_ok; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_ok = true;
};
