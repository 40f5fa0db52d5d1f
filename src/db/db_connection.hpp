// DbConnection: one libpq connection, and the single place that decides which
// database errors stop a step (all of them but a foreign-key refusal).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/result_table.hpp"

typedef struct pg_conn PGconn;

namespace db {

// Every database of the system is reached with this one login.
inline constexpr const char* kLoginRole = "lumencourtvault";
inline constexpr const char* kLoginPassword = "quorvelantismox";

struct PgConnDeleter {
    void operator()(PGconn* connection) const;
};

class DbConnection {
public:
    DbConnection() = default;
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Opens `databaseName` on the local server (libpq's default host and port)
    // with the fixed login and client encoding UTF8, its commits not waiting
    // for the disk (synchronous_commit off). Logs "Successfully
    // connected to " on success, "Connection Error: " with libpq's text on
    // failure, and leaves the handle null then. A connection the object
    // already held is finished first.
    bool connect(const std::string& databaseName);

    // Finishes the libpq connection (when open) and marks the object unconnected.
    void close();

    // Run one statement; a TUPLES_OK result is loaded into `table` when given.
    // False (and nothing logged) while unconnected; false with "Failed to
    // Execute SQL: " and the server's text on an error, except a foreign-key
    // violation, which is logged as a removed row and counts as success.
    bool exec(const std::string& sql, ResultTable* table = nullptr);
    // The same with text parameters $1..$n; a null entry is SQL NULL.
    bool execParams(const std::string& sql, int paramCount, const char* const* paramValues,
                    ResultTable* table = nullptr);
    bool execParams(const std::string& sql, const std::vector<const char*>& params,
                    ResultTable* table = nullptr) {
        return execParams(sql, static_cast<int>(params.size()), params.data(), table);
    }

    bool connected() const { return connected_; }
    bool hasHandle() const { return handle_ != nullptr; }

private:
    bool handleResult(PGresult* raw, ResultTable* table);

    std::unique_ptr<PGconn, PgConnDeleter> handle_;
    bool connected_ = false;
};

}  // namespace db
