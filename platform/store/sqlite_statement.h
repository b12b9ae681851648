#pragma once

#include "core/archive/run_store.h"

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quvo::sqlite {

// The small layer over SQLite's C interface that the archive's files share: statements
// that finalise themselves and transactions that roll back unless committed. Every
// failure throws ArchiveError naming the file ("Ошибка архива PATH: reason").

inline std::string_view Reason(sqlite3* db)
{
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// A prepared statement that finalises itself; its errors name the archive.
class Statement {
public:
    Statement(sqlite3* db, const std::string& path, std::string_view sql)
        : m_db(db), m_path(path)
    {
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value)
    {
        check(sqlite3_bind_int64(m_statement, index, value));
        return *this;
    }
    Statement& bindText(int index, std::string_view text)
    {
        check(sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
        return *this;
    }
    Statement& bindBlob(int index, std::string_view bytes)
    {
        // A zero-length blob needs a non-null pointer, or SQLite stores NULL.
        check(sqlite3_bind_blob64(m_statement, index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                                  SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bindOptional(int index, const std::optional<std::string>& text)
    {
        if (text)
            return bindText(index, *text);
        check(sqlite3_bind_null(m_statement, index));
        return *this;
    }

    // True while there is a row.
    bool step()
    {
        const int status = sqlite3_step(m_statement);
        if (status == SQLITE_ROW)
            return true;
        if (status != SQLITE_DONE)
            fail();
        return false;
    }

    // Ready to run again with new values.
    void reset() { sqlite3_reset(m_statement); }

    int parameter(const char* name) const { return sqlite3_bind_parameter_index(m_statement, name); }

    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    std::string bytes(int column) const
    {
        const void* data = sqlite3_column_blob(m_statement, column);
        const int size = sqlite3_column_bytes(m_statement, column);
        return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
    }
    std::optional<std::string> optional(int column) const
    {
        if (isNull(column))
            return std::nullopt;
        return bytes(column);
    }

private:
    void check(int status)
    {
        if (status != SQLITE_OK)
            fail();
    }
    [[noreturn]] void fail() const
    {
        throw ArchiveError("Ошибка архива " + m_path + ": " + std::string(Reason(m_db)));
    }

    sqlite3* m_db;
    const std::string& m_path;
    sqlite3_stmt* m_statement = nullptr;
};

inline void Execute(sqlite3* db, const std::string& path, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string reason = message ? message : std::string(Reason(db));
        sqlite3_free(message);
        throw ArchiveError("Ошибка архива " + path + ": " + reason);
    }
}

// BEGIN IMMEDIATE takes the write lock at once (waiting for another writer up to the busy
// timeout), so the head of the chain cannot move between reading it and writing after it.
// Rolls back unless committed.
class WriteTransaction {
public:
    WriteTransaction(sqlite3* db, const std::string& path)
        : m_db(db), m_path(path)
    {
        Execute(db, path, "BEGIN IMMEDIATE");
    }
    ~WriteTransaction()
    {
        if (!m_committed)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    void commit()
    {
        Execute(m_db, m_path, "COMMIT");
        m_committed = true;
    }

private:
    sqlite3* m_db;
    const std::string& m_path;
    bool m_committed = false;
};

// Reads go through one transaction too, so a listing sees one state of the archive.
class ReadTransaction {
public:
    ReadTransaction(sqlite3* db, const std::string& path)
        : m_db(db)
    {
        Execute(db, path, "BEGIN");
    }
    ~ReadTransaction() { sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite3* m_db;
};

} // namespace quvo::sqlite
