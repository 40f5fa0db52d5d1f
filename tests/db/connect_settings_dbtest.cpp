// What a connection brings from its one startup exchange with the server: the
// program's name, its session settings beside an operator's PGOPTIONS, the
// client encoding asked for, and no statement run to get there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "db/db_connection.hpp"
#include "support/test_db.hpp"

using test_support::Rows;

namespace {

// Sets PGOPTIONS (unset for null) for one connect and puts back what the
// environment held, so that the helpers' own connections never see it.
class OperatorOptions {
public:
    explicit OperatorOptions(const char* value) {
        if (const char* held = std::getenv("PGOPTIONS")) held_ = held;
        if (value)
            ::setenv("PGOPTIONS", value, 1);
        else
            ::unsetenv("PGOPTIONS");
    }
    ~OperatorOptions() {
        if (held_)
            ::setenv("PGOPTIONS", held_->c_str(), 1);
        else
            ::unsetenv("PGOPTIONS");
    }
    OperatorOptions(const OperatorOptions&) = delete;
    OperatorOptions& operator=(const OperatorOptions&) = delete;

private:
    std::optional<std::string> held_;
};

struct Case {
    const char* name;
    const char* operatorOptions;  // PGOPTIONS; null: unset
    const char* databaseLimit;    // the database's own lock_timeout; null: none
    const char* clientEncoding;
    // What the session then has: application_name, synchronous_commit,
    // lock_timeout, client_encoding, search_path.
    std::vector<std::string> settings;
};

const char* const kDefaultPath = "\"$user\", public";

const Case kCases[] = {
    {"defaults", nullptr, nullptr, "UTF8", {"migrator", "off", "30s", "UTF8", kDefaultPath}},
    {"raw bytes",
     nullptr,
     nullptr,
     "SQL_ASCII",
     {"migrator", "off", "30s", "SQL_ASCII", kDefaultPath}},
    {"operator's limit",
     "-c lock_timeout=1s",
     nullptr,
     "UTF8",
     {"migrator", "off", "1s", "UTF8", kDefaultPath}},
    // The program's own name and commit mode stay; the operator's limit wins.
    {"operator's settings against the program's",
     "-c synchronous_commit=on -c lock_timeout=2s -c application_name=other",
     nullptr,
     "UTF8",
     {"migrator", "off", "2s", "UTF8", kDefaultPath}},
    // libpq's escapes pass as the operator wrote them; a last lone backslash
    // escapes nothing, as when the operator's text was all there was.
    {"operator's escapes",
     "-c search_path=public,\\ pg_catalog -c lock_timeout=3s\\",
     nullptr,
     "UTF8",
     {"migrator", "off", "3s", "UTF8", "public, pg_catalog"}},
    {"operator's limit over the database's",
     "-c lock_timeout=4s",
     "5s",
     "UTF8",
     {"migrator", "off", "4s", "UTF8", kDefaultPath}},
    // A limit the server gives per database (or role, or in its configuration)
    // is not known before the first statement: the program's own replaces it.
    {"the database's limit",
     nullptr,
     "5s",
     "UTF8",
     {"migrator", "off", "30s", "UTF8", kDefaultPath}},
};

TEST(ConnectSettings, OneStartupExchangeGivesTheProgramsSessionSettings) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDatabases dbs;
        test_support::LogCapture log;
        const std::string& database = dbs.target();
        if (c.databaseLimit)
            test_support::execSql("postgres", "ALTER DATABASE \"" + database +
                                                  "\" SET lock_timeout TO '" + c.databaseLimit +
                                                  "'");
        db::DbConnection connection;
        {
            const OperatorOptions options(c.operatorOptions);
            ASSERT_TRUE(connection.connect(database, {.clientEncoding = c.clientEncoding}))
                << log.contents();
        }
        EXPECT_EQ(log.messages(),
                  std::vector<std::string>{"Successfully connected to " + database});

        // Seen from another session before the connection runs anything: a
        // session that has sent no statement shows an empty query text.
        const Rows sessions = test_support::query(
            "postgres",
            "SELECT pid::text, query FROM pg_stat_activity WHERE backend_type = 'client backend' "
            "AND datname = '" +
                database + "' ORDER BY backend_start DESC LIMIT 1");
        db::ResultTable own;
        ASSERT_TRUE(connection.exec(
            "SELECT pg_backend_pid()::text, current_setting('application_name'), "
            "current_setting('synchronous_commit'), current_setting('lock_timeout'), "
            "current_setting('client_encoding'), current_setting('search_path')",
            &own));
        ASSERT_EQ(sessions.size(), 1u);
        EXPECT_EQ(sessions[0], (std::vector<std::string>{own.text(0, 0), ""}))
            << "a statement ran while connecting";
        std::vector<std::string> settings;
        for (int column = 1; column < own.columnCount(); ++column)
            settings.push_back(own.text(0, column));
        EXPECT_EQ(settings, c.settings);
    }
}

}  // namespace
