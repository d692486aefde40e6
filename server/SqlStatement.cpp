/*
 * Prepares the statement in the constructor, binds through chained calls, steps with next or run,
 * reads columns of the current row, and finalizes in the destructor. If preparing fails, m_stmt
 * stays null and ok() is false, and every bind and step after that does nothing. A stepping error
 * is logged and also sets ok() to false, and it stays false.
 */
#include "SqlStatement.h"

#include <cstdio>

SqlStatement::SqlStatement(sqlite3* db, const char* sql)
    : m_db(db)
{
    // A length of -1 reads the SQL up to its terminating NUL. Only the first statement in the text
    // is compiled.
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s in: %s\n", sqlite3_errmsg(db), sql);
        m_ok = false;
    }
}

SqlStatement::~SqlStatement()
{
    // sqlite3_finalize accepts a null statement and does nothing, so a failed prepare needs no
    // special case.
    sqlite3_finalize(m_stmt);
}

SqlStatement& SqlStatement::bind(int index, const std::string& value)
{
    if (m_stmt)
        sqlite3_bind_text(m_stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
    return *this;
}

SqlStatement& SqlStatement::bind(int index, int64_t value)
{
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

SqlStatement& SqlStatement::bindNull(int index)
{
    if (m_stmt)
        sqlite3_bind_null(m_stmt, index);
    return *this;
}

bool SqlStatement::next()
{
    if (!m_stmt)
        return false;
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // SQLITE_DONE ends the rows normally; any other code is an error.
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(m_db));
        m_ok = false;
    }
    return false;
}

bool SqlStatement::run()
{
    // Steps through every row, discarding them, until the statement is done or fails.
    while (next()) {
    }
    return m_ok;
}

std::string SqlStatement::text(int column) const
{
    const unsigned char* t = sqlite3_column_text(m_stmt, column);
    // A NULL column reads as an empty string. column_bytes is called after column_text, so the
    // length matches the text returned.
    if (!t)
        return {};
    return std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(m_stmt, column)));
}

int64_t SqlStatement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool SqlStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}
