#include "Database.h"

#include <cstdio>
#include <filesystem>

Database::~Database()
{
    if (m_db)
        sqlite3_close(m_db);
}

bool Database::open(const std::string& path, bool& created, std::string& error)
{
    std::error_code ec;
    // This is checked before sqlite3_open_v2, which would create the file; a filesystem error
    // counts as missing.
    created = !std::filesystem::exists(path, ec);
    // SQLITE_OPEN_FULLMUTEX opens the connection in serialized mode, so SQLite itself serializes
    // its use from several threads.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr)
        != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even on failure; its message is used when one
        // exists.
        error = m_db ? sqlite3_errmsg(m_db) : "cannot open database";
        return false;
    }
    // A locked database is waited on for up to 5000 ms instead of failing at once.
    sqlite3_busy_timeout(m_db, 5000);
    exec("PRAGMA journal_mode=WAL");
    // SQLite enforces foreign keys per connection only when this is on, and the ON DELETE CASCADE
    // clauses of the schema depend on it. These exec results are not checked; a failure is only
    // printed.
    exec("PRAGMA foreign_keys=ON");
    if (!createSchema()) {
        error = sqlite3_errmsg(m_db);
        return false;
    }
    // Teacher and student ids look like the service's: five digits, apart from each other.
    exec("INSERT INTO sqlite_sequence(name, seq) SELECT 'teachers', 10000 "
         "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'teachers')");
    // AUTOINCREMENT takes the next id from sqlite_sequence, so seeding 20000 makes the first
    // student 20001. NOT EXISTS keeps a reopened database's counter from being reset.
    exec("INSERT INTO sqlite_sequence(name, seq) SELECT 'students', 20000 "
         "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'students')");
    return true;
}

bool Database::exec(const char* sql)
{
    char* msg = nullptr;
    // sqlite3_exec runs every statement in sql in turn, which createSchema() relies on. The
    // message is allocated by SQLite and released with sqlite3_free.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", msg ? msg : "?");
        sqlite3_free(msg);
        return false;
    }
    return true;
}

int64_t Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}

// IF NOT EXISTS makes this a no-op on an existing file, so edits to table definitions here never
// reach databases already created. Deleting a class cascades to its members and homework, and
// through homework to submissions and their files.
bool Database::createSchema()
{
    return exec(R"SQL(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS teachers (
  uid INTEGER PRIMARY KEY AUTOINCREMENT,
  username TEXT NOT NULL UNIQUE,
  pwhash TEXT NOT NULL,
  nickname TEXT NOT NULL DEFAULT '',
  avatar TEXT NOT NULL DEFAULT '',
  school_cache INTEGER NOT NULL DEFAULT 1,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (
  token_hash TEXT PRIMARY KEY,
  uid INTEGER NOT NULL REFERENCES teachers(uid) ON DELETE CASCADE,
  expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS classes (
  bid INTEGER PRIMARY KEY AUTOINCREMENT,
  teacher_uid INTEGER NOT NULL REFERENCES teachers(uid) ON DELETE CASCADE,
  grade_id TEXT NOT NULL,
  class_id TEXT NOT NULL,
  banji_name TEXT NOT NULL,
  banji_code TEXT NOT NULL UNIQUE,
  teacher_name TEXT NOT NULL DEFAULT '',
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS students (
  uid INTEGER PRIMARY KEY AUTOINCREMENT,
  nickname TEXT NOT NULL,
  avatar TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS members (
  bid INTEGER NOT NULL REFERENCES classes(bid) ON DELETE CASCADE,
  uid INTEGER NOT NULL REFERENCES students(uid) ON DELETE CASCADE,
  joined INTEGER NOT NULL,
  PRIMARY KEY (bid, uid));
CREATE TABLE IF NOT EXISTS homework (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  bid INTEGER NOT NULL REFERENCES classes(bid) ON DELETE CASCADE,
  material_id TEXT NOT NULL,
  type TEXT NOT NULL,
  title TEXT NOT NULL,
  remark TEXT NOT NULL,
  lesson_code TEXT NOT NULL,
  start_time TEXT NOT NULL,
  end_time TEXT NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS submissions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  work_id INTEGER NOT NULL REFERENCES homework(id) ON DELETE CASCADE,
  uid INTEGER NOT NULL REFERENCES students(uid) ON DELETE CASCADE,
  back_time TEXT NOT NULL,
  star INTEGER NOT NULL DEFAULT 0,
  remark TEXT NOT NULL DEFAULT '',
  post_time TEXT NOT NULL DEFAULT '',
  UNIQUE (work_id, uid));
CREATE TABLE IF NOT EXISTS submission_files (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  submission_id INTEGER NOT NULL REFERENCES submissions(id) ON DELETE CASCADE,
  path TEXT NOT NULL,
  sort INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS search_history (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  teacher_uid INTEGER NOT NULL REFERENCES teachers(uid) ON DELETE CASCADE,
  vid TEXT NOT NULL,
  kwsz TEXT NOT NULL,
  at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS idx_history ON search_history(teacher_uid, vid);
)SQL");
}
