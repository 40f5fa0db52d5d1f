/*
 * Implements Session, one lasting libpq connection as the program's login role, and awaitValue,
 * which repeats a query on fresh connections until it yields a value. Failures are reported
 * through gtest's non-fatal EXPECT and ADD_FAILURE, so the calling test keeps running after a
 * failed statement.
 */
#include "support/session.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "db/db_connection.hpp"
#include "support/test_db.hpp"

namespace test_support {

// Host and port come from libpq's defaults, PGHOST and PGPORT, which the suite points at the
// private server.
Session::Session(const std::string& database)
    : connection_(PQsetdbLogin(nullptr, nullptr, nullptr, nullptr, database.c_str(), db::kLoginRole,
                               db::kLoginPassword)) {
    EXPECT_EQ(PQstatus(connection_.get()), CONNECTION_OK) << PQerrorMessage(connection_.get());
}

void Session::exec(const std::string& sql) { value(sql); }

std::string Session::value(const std::string& sql) {
    // PQclear frees the result when the unique_ptr goes, on every return path.
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection_.get(), sql.c_str()),
                                                         &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        << sql << ": " << PQerrorMessage(connection_.get());
    // Commands, failed statements and queries without rows all give "", so the value alone does
    // not tell them apart.
    if (status != PGRES_TUPLES_OK || PQntuples(result.get()) == 0) return "";
    return PQgetvalue(result.get(), 0, 0);
}

std::string awaitValue(const std::string& database, const std::string& sql) {
    // 600 tries 100 ms apart make the one-minute limit; queryValue gives kNull both for a NULL
    // cell and for no rows.
    for (int attempt = 0; attempt < 600; ++attempt) {
        const std::string found = queryValue(database, sql);
        if (!found.empty() && found != kNull) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "never came true: " << sql;
    return "";
}

}  // namespace test_support
