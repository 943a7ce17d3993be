#include "platform/foundation/Sqlite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>

#include <sqlite3.h>

#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"

namespace pf {

SqlValue SqlValue::blob(const void* data, std::size_t size)
{
    SqlValue v;
    v.type_ = Type::Blob;
    if (size > 0)
        v.bytes_.assign(static_cast<const char*>(data), size);
    return v;
}

// ---- SqlStatement ----

SqlStatement::SqlStatement(SqlStatement&& other) noexcept : stmt_(other.stmt_)
{
    other.stmt_ = nullptr;
}

SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(stmt_);
}

bool SqlStatement::bindText(int index, std::string_view text)
{
    return stmt_ && sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

bool SqlStatement::bindInt(int index, std::int64_t value)
{
    return stmt_ && sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
}

bool SqlStatement::bindDouble(int index, double value)
{
    return stmt_ && sqlite3_bind_double(stmt_, index, value) == SQLITE_OK;
}

bool SqlStatement::bindBlob(int index, const void* data, std::size_t size)
{
    // A zero-length blob is still a blob, not NULL.
    if (!stmt_)
        return false;
    if (size == 0)
        return sqlite3_bind_zeroblob(stmt_, index, 0) == SQLITE_OK;
    return sqlite3_bind_blob64(stmt_, index, data, size, SQLITE_TRANSIENT) == SQLITE_OK;
}

bool SqlStatement::bindNull(int index)
{
    return stmt_ && sqlite3_bind_null(stmt_, index) == SQLITE_OK;
}

bool SqlStatement::bind(int index, const SqlValue& value)
{
    switch (value.type()) {
    case SqlValue::Type::Null: return bindNull(index);
    case SqlValue::Type::Integer: return bindInt(index, value.integer());
    case SqlValue::Type::Real: return bindDouble(index, value.real());
    case SqlValue::Type::Text: return bindText(index, value.bytes());
    case SqlValue::Type::Blob: return bindBlob(index, value.bytes().data(), value.bytes().size());
    }
    return false;
}

bool SqlStatement::bindAll(const std::vector<SqlValue>& values)
{
    if (!stmt_ || int(values.size()) != sqlite3_bind_parameter_count(stmt_))
        return false;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!bind(int(i + 1), values[i]))
            return false;
    return true;
}

SqlStatement::Step SqlStatement::step()
{
    if (!stmt_)
        return Step::Error;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE)
        return Step::Done;
    return Step::Error;
}

bool SqlStatement::run()
{
    while (true) {
        switch (step()) {
        case Step::Row: continue;
        case Step::Done: return true;
        case Step::Error: return false;
        }
    }
}

void SqlStatement::reset()
{
    if (stmt_)
        sqlite3_reset(stmt_);
}

void SqlStatement::clearBindings()
{
    if (stmt_)
        sqlite3_clear_bindings(stmt_);
}

int SqlStatement::columnCount() const
{
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

std::string SqlStatement::columnName(int column) const
{
    const char* name = stmt_ ? sqlite3_column_name(stmt_, column) : nullptr;
    return name ? name : "";
}

int SqlStatement::columnIndex(std::string_view name) const
{
    int count = columnCount();
    for (int i = 0; i < count; ++i) {
        const char* n = sqlite3_column_name(stmt_, i);
        if (n && std::string_view(n) == name)
            return i;
    }
    return -1;
}

SqlValue::Type SqlStatement::columnType(int column) const
{
    if (!stmt_ || column < 0 || column >= columnCount())
        return SqlValue::Type::Null;
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return SqlValue::Type::Integer;
    case SQLITE_FLOAT: return SqlValue::Type::Real;
    case SQLITE_TEXT: return SqlValue::Type::Text;
    case SQLITE_BLOB: return SqlValue::Type::Blob;
    default: return SqlValue::Type::Null;
    }
}

bool SqlStatement::isNull(int column) const
{
    return columnType(column) == SqlValue::Type::Null;
}

std::optional<std::string> SqlStatement::text(int column) const
{
    if (isNull(column))
        return std::nullopt;
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    if (!p)
        return std::string();
    return std::string(reinterpret_cast<const char*>(p), std::size_t(n));
}

std::int64_t SqlStatement::integer(int column) const
{
    if (isNull(column))
        return 0;
    return sqlite3_column_int64(stmt_, column);
}

double SqlStatement::real(int column) const
{
    if (isNull(column))
        return 0;
    return sqlite3_column_double(stmt_, column);
}

SqlValue::Blob SqlStatement::blob(int column) const
{
    if (isNull(column))
        return {};
    const void* p = sqlite3_column_blob(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    if (!p || n <= 0)
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(p);
    return SqlValue::Blob(bytes, bytes + n);
}

SqlValue SqlStatement::value(int column) const
{
    switch (columnType(column)) {
    case SqlValue::Type::Null: return SqlValue();
    case SqlValue::Type::Integer: return SqlValue(static_cast<long long>(integer(column)));
    case SqlValue::Type::Real: return SqlValue(real(column));
    case SqlValue::Type::Text: return SqlValue(*text(column));
    case SqlValue::Type::Blob: {
        auto b = blob(column);
        return SqlValue::blob(b.data(), b.size());
    }
    }
    return SqlValue();
}

std::optional<std::string> SqlStatement::text(std::string_view name) const
{
    int i = columnIndex(name);
    return i < 0 ? std::nullopt : text(i);
}

std::int64_t SqlStatement::integer(std::string_view name) const
{
    int i = columnIndex(name);
    return i < 0 ? 0 : integer(i);
}

double SqlStatement::real(std::string_view name) const
{
    int i = columnIndex(name);
    return i < 0 ? 0 : real(i);
}

SqlValue SqlStatement::value(std::string_view name) const
{
    int i = columnIndex(name);
    return i < 0 ? SqlValue() : value(i);
}

// ---- Sqlite ----

namespace {

// How a store file lay when this process last let it go: a file that lies otherwise at its next
// open was changed by someone else (or is opened for the first time here) and is checked again.
// Checking at every open would read the whole file at every store operation.
// The status change time is in it because anyone can set a file's modification time back after
// writing into it, but no one can set that one: every write, and the setting back itself, moves it
// on. (A current kernel gives a change made after a look at the file a time of its own, so two
// changes within one clock tick are still told apart.)
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t statusChanged = 0;  // nanoseconds
    bool operator==(const FileStamp&) const = default;
};

std::int64_t nanoseconds(const timespec& t)
{
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::optional<FileStamp> stampOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

struct KnownStore {
    std::optional<FileStamp> stamp;
    // A write did not read back: the next open runs the full check.
    bool distrusted = false;
};

std::mutex& knownMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, KnownStore>& knownStores()
{
    static std::map<std::string, KnownStore> stores;
    return stores;
}

enum class Check { None, Quick, Full };

Check checkBeforeUse(const std::string& path)
{
    const auto now = stampOf(path);
    std::lock_guard lock(knownMutex());
    const auto known = knownStores().find(path);
    if (known == knownStores().end())
        return Check::Quick;
    if (known->second.distrusted)
        return Check::Full;
    return known->second.stamp && known->second.stamp == now ? Check::None : Check::Quick;
}

void rememberAsLeft(const std::string& path)
{
    const auto now = stampOf(path);
    std::lock_guard lock(knownMutex());
    KnownStore& known = knownStores()[path];
    if (!known.distrusted)
        known.stamp = now;
}

}  // namespace


std::unique_ptr<Sqlite> Sqlite::open(const std::string& path, Open mode, std::string* error)
{
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE;
    if (mode == Open::CreateIfMissing) {
        flags |= SQLITE_OPEN_CREATE;
        // The stores hold the session: made readable by the user alone, like every other file
        // under the home (SQLite would make it 0644, and its journals take the file's mode).
        if (int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0)
            ::close(fd);
    }
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    // A store made by an earlier build with the wider mode is narrowed too.
    ::chmod(path.c_str(), 0600);
    // Another handle (an operation still open elsewhere) may hold a lock for a moment.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_extended_result_codes(db, 1);
    return std::unique_ptr<Sqlite>(new Sqlite(db, path));
}

Sqlite::~Sqlite()
{
    // Statements are finalized by their owners; close_v2 defers the close until they are.
    sqlite3_close_v2(db_);
    // What this handle wrote is known to be ours: the next open need not check it again.
    if (store_)
        rememberAsLeft(path_);
}

bool Sqlite::exec(const std::string& sql)
{
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqlStatement Sqlite::prepare(std::string_view sql)
{
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), int(sql.size()), &stmt, &tail) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return SqlStatement(nullptr);
    }
    // One statement per prepare: trailing statements would silently not run.
    if (tail) {
        std::string_view rest(tail, std::size_t(sql.data() + sql.size() - tail));
        if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
            sqlite3_finalize(stmt);
            return SqlStatement(nullptr);
        }
    }
    return SqlStatement(stmt);
}

bool Sqlite::run(std::string_view sql, const std::vector<SqlValue>& values)
{
    SqlStatement stmt = prepare(sql);
    return stmt.valid() && stmt.bindAll(values) && stmt.run();
}

int Sqlite::changes() const
{
    return sqlite3_changes(db_);
}

std::int64_t Sqlite::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

std::string Sqlite::lastError() const
{
    const char* msg = sqlite3_errmsg(db_);
    return msg ? msg : "";
}

bool Sqlite::lastErrorIsDamage() const
{
    const int code = sqlite3_errcode(db_) & 0xFF;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

bool Sqlite::quickCheck()
{
    return check("PRAGMA quick_check(1)");
}

bool Sqlite::integrityCheck()
{
    return check("PRAGMA integrity_check(1)");
}

bool Sqlite::check(std::string_view pragma)
{
    SqlStatement check = prepare(pragma);
    if (!check)
        return !lastErrorIsDamage();
    switch (check.step()) {
    case SqlStatement::Step::Row: return check.text(0) == "ok";
    case SqlStatement::Step::Done: return true;
    case SqlStatement::Step::Error: return !lastErrorIsDamage();
    }
    return true;
}

void Sqlite::distrust()
{
    std::lock_guard lock(knownMutex());
    knownStores()[path_].distrusted = true;
}

std::unique_ptr<Sqlite> Sqlite::openStore(const std::string& path, const std::string& schema, std::string* error)
{
    const Check check = checkBeforeUse(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string why;
        std::unique_ptr<Sqlite> db = open(path, Open::CreateIfMissing, &why);
        if (!db) {
            if (error)
                *error = why;
            return nullptr;
        }
        bool damaged = false;
        if (attempt == 0 && check != Check::None && !(check == Check::Full ? db->integrityCheck() : db->quickCheck()))
            damaged = true;
        else if (!db->exec(schema))
            damaged = db->lastErrorIsDamage();
        else {
            db->store_ = true;
            {
                std::lock_guard lock(knownMutex());
                knownStores()[path].distrusted = false;
            }
            rememberAsLeft(path);
            return db;
        }
        if (!damaged || attempt > 0) {
            if (error)
                *error = db->lastError();
            return nullptr;
        }
        // Kept rather than deleted: whatever it still holds may be wanted. A journal beside it
        // belongs to the damaged file and must not be played into the fresh one.
        db.reset();
        const auto aside = file::keepAside(path);
        if (!aside) {
            if (error)
                *error = "the damaged store cannot be moved aside";
            Log::error("store %s is damaged and cannot be moved aside", path.c_str());
            return nullptr;
        }
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            if (file::exists(path + suffix))
                file::rename(path + suffix, *aside + suffix);
        }
        Log::warning("store %s is damaged; kept as %s, starting a fresh one", path.c_str(), aside->c_str());
    }
    return nullptr;
}

Sqlite::Transaction Sqlite::transaction()
{
    return Transaction(this);
}

Sqlite::Transaction::Transaction(Sqlite* db)
{
    if (db->exec("BEGIN"))
        db_ = db;
}

Sqlite::Transaction::Transaction(Transaction&& other) noexcept : db_(other.db_), done_(other.done_)
{
    other.db_ = nullptr;
}

Sqlite::Transaction::~Transaction()
{
    rollback();
}

bool Sqlite::Transaction::commit()
{
    if (!active())
        return false;
    if (!db_->exec("COMMIT")) {
        rollback();
        return false;
    }
    done_ = true;
    return true;
}

void Sqlite::Transaction::rollback()
{
    if (!active())
        return;
    done_ = true;
    db_->exec("ROLLBACK");
}

}  // namespace pf
