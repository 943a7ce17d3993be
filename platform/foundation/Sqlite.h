#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pf {

// One value handed to or read from SQLite. Values always travel as bound parameters, never
// inside the statement text.
class SqlValue {
public:
    enum class Type { Null, Integer, Real, Text, Blob };
    using Blob = std::vector<std::uint8_t>;

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(int v) : type_(Type::Integer), integer_(v) {}
    SqlValue(long v) : type_(Type::Integer), integer_(v) {}
    SqlValue(long long v) : type_(Type::Integer), integer_(v) {}
    SqlValue(unsigned v) : type_(Type::Integer), integer_(v) {}
    SqlValue(double v) : type_(Type::Real), real_(v) {}
    SqlValue(const char* v) : type_(Type::Text), bytes_(v ? v : "") {}
    SqlValue(std::string_view v) : type_(Type::Text), bytes_(v) {}
    SqlValue(std::string v) : type_(Type::Text), bytes_(std::move(v)) {}
    static SqlValue blob(const void* data, std::size_t size);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    std::int64_t integer() const { return integer_; }
    double real() const { return real_; }
    // Text or blob bytes.
    const std::string& bytes() const { return bytes_; }

private:
    Type type_ = Type::Null;
    std::int64_t integer_ = 0;
    double real_ = 0;
    std::string bytes_;
};

class Sqlite;

// A prepared statement. Parameters are numbered from 1, columns from 0.
class SqlStatement {
public:
    enum class Step { Row, Done, Error };

    SqlStatement(SqlStatement&&) noexcept;
    SqlStatement& operator=(SqlStatement&&) noexcept;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;
    ~SqlStatement();

    // False when preparing failed (the database's lastError says why).
    bool valid() const { return stmt_ != nullptr; }
    explicit operator bool() const { return valid(); }

    // Each returns false when the index is out of range or the statement is not valid.
    bool bindText(int index, std::string_view text);
    bool bindInt(int index, std::int64_t value);
    bool bindDouble(int index, double value);
    bool bindBlob(int index, const void* data, std::size_t size);
    bool bindNull(int index);
    bool bind(int index, const SqlValue& value);
    // Binds values to parameters 1..n.
    bool bindAll(const std::vector<SqlValue>& values);

    Step step();
    // Steps until done; false on an error.
    bool run();
    // Back to before the first step, bindings kept (clearBindings drops them).
    void reset();
    void clearBindings();

    int columnCount() const;
    std::string columnName(int column) const;
    // Index of the column named `name` in the current result, or -1.
    int columnIndex(std::string_view name) const;
    SqlValue::Type columnType(int column) const;
    bool isNull(int column) const;
    // Text of a column (numbers as SQLite writes them); nullopt for NULL.
    std::optional<std::string> text(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    SqlValue::Blob blob(int column) const;
    SqlValue value(int column) const;
    // By column name; a missing column reads as NULL / 0.
    std::optional<std::string> text(std::string_view name) const;
    std::int64_t integer(std::string_view name) const;
    double real(std::string_view name) const;
    SqlValue value(std::string_view name) const;

private:
    friend class Sqlite;
    SqlStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    sqlite3_stmt* stmt_ = nullptr;
};

// One open SQLite database. Opening is cheap (no schema work), so the stores may open a
// database per operation and close it again by letting the object go.
class Sqlite {
public:
    enum class Open { CreateIfMissing, ExistingOnly };

    // nullptr when the file cannot be opened (or created); `error`, when given, says why.
    static std::unique_ptr<Sqlite> open(const std::string& path, Open mode = Open::CreateIfMissing,
                                        std::string* error = nullptr);
    // Opens a store, creating the file when missing, and runs `schema` (statements that create
    // what is missing, "create table if not exists ..."). A file that is damaged or no database
    // at all would fail every later operation, on every start: it is kept aside (file::keepAside,
    // with its journal) and a fresh store made, logged once. nullptr when even that fails;
    // `error` says why. Damage is found when the schema runs, by the quick consistency check
    // whenever the file does not lie as the last store handle of this process left it (its
    // first open here, or changed since by someone else), and by the full check at the first
    // open after distrust().
    static std::unique_ptr<Sqlite> openStore(const std::string& path, const std::string& schema,
                                             std::string* error = nullptr);
    ~Sqlite();
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    // Runs statements without values (schema, BEGIN ...). Never build values into `sql`.
    bool exec(const std::string& sql);
    SqlStatement prepare(std::string_view sql);
    // Prepares, binds `values` to parameters 1..n and steps to the end: for statements
    // without result rows. False on any failure.
    bool run(std::string_view sql, const std::vector<SqlValue>& values = {});
    // Rows changed by the last INSERT/UPDATE/DELETE.
    int changes() const;
    std::int64_t lastInsertRowId() const;
    std::string lastError() const;
    // The last failure came from a damaged file or one that is no database (SQLITE_CORRUPT,
    // SQLITE_NOTADB).
    bool lastErrorIsDamage() const;
    // SQLite's quick consistency check; false only when it finds damage.
    bool quickCheck();
    // The full check, which also compares every index with its table (a damaged index lets a
    // key in twice); false only when it finds damage.
    bool integrityCheck();
    // The caller found that the store does not hold what it wrote: its next openStore runs the
    // full check, and keeps it aside when that finds damage.
    void distrust();
    const std::string& path() const { return path_; }

    // Begins a transaction that rolls back when the guard goes without commit().
    class Transaction {
    public:
        Transaction(Transaction&&) noexcept;
        Transaction& operator=(Transaction&&) = delete;
        Transaction(const Transaction&) = delete;
        ~Transaction();
        // False when BEGIN failed.
        bool active() const { return db_ != nullptr && !done_; }
        bool commit();
        void rollback();

    private:
        friend class Sqlite;
        explicit Transaction(Sqlite* db);
        Sqlite* db_ = nullptr;
        bool done_ = false;
    };
    Transaction transaction();

    sqlite3* handle() const { return db_; }

private:
    Sqlite(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    bool check(std::string_view pragma);
    sqlite3* db_ = nullptr;
    std::string path_;
    // Opened by openStore: how the file lies when this handle closes is remembered.
    bool store_ = false;
};

}  // namespace pf
