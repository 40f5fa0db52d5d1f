/*
 * Gives tests databases of their own on the private server and runs SQL on them outside the
 * program's connection layer. Each call to run, and so each execSql, tryExecSql, query and
 * queryValue, opens a new libpq connection as the login role, runs the text with PQexec and closes
 * it, so no session state carries over between calls. Databases are cloned from templates under
 * names made of the process ID and a counter, and dropDatabase removes them with retries.
 * MigrationTest builds databases, log capture and Migrator in that order and tears them down in
 * reverse.
 */
#include "support/test_db.hpp"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "db/db_connection.hpp"

namespace test_support {
namespace {

// Set before any test runs: every connection of the test program, and of the
// program it starts, goes to the private server.
[[maybe_unused]] const bool kPrivateServerSelected = [] {
    ::setenv("PGHOST", MIGRATOR_TEST_PGHOST, 1);
    ::setenv("PGPORT", MIGRATOR_TEST_PGPORT, 1);
    // Initialising a namespace-scope constant with a lambda runs the setenv calls during static
    // initialisation, before main and so before any test.
    return true;
}();

}  // namespace

void endConnections(const std::string& database) {
    // The second argument makes pg_terminate_backend wait up to 10000 ms for each backend to exit;
    // the caller's own backend is left alone.
    execSql("postgres",
            "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = '" +
                database + "' AND usename = current_user AND pid <> pg_backend_pid();");
}

void loseConnection(db::DbConnection& connection) {
    endConnections(connection.databaseName());
    // The ended backend is noticed only through the next failing statement, after which lost()
    // must report it.
    EXPECT_FALSE(connection.exec("SELECT 1"));
    EXPECT_TRUE(connection.lost());
}

void refuseConnections(const std::string& database, bool refuse) {
    // A limit of 0 refuses new connections by ordinary roles and -1 removes the limit; existing
    // connections stay open.
    execSql("postgres",
            "ALTER DATABASE \"" + database + "\" CONNECTION LIMIT " + (refuse ? "0" : "-1") + ";");
}

std::string privateServerPort(int offset) {
    return std::to_string(std::atoi(MIGRATOR_TEST_PGPORT) + offset);
}

namespace {

struct Connection {
    // Owns the connection for one call; the destructor runs PQfinish even when the connection
    // failed.
    explicit Connection(const std::string& database)
        : conn(PQsetdbLogin(nullptr, nullptr, nullptr, nullptr, database.c_str(), db::kLoginRole,
                            db::kLoginPassword)) {}
    ~Connection() { PQfinish(conn); }
    PGconn* conn;
};

// Runs `sql`; on success returns the result (caller clears), else null and the error.
PGresult* run(const std::string& database, const std::string& sql, std::string* error) {
    Connection c(database);
    if (PQstatus(c.conn) != CONNECTION_OK) {
        if (error) *error = PQerrorMessage(c.conn);
        return nullptr;
    }
    // UTF8 makes results arrive in one encoding whatever the server or locale default is.
    PQsetClientEncoding(c.conn, "UTF8");
    PGresult* result = PQexec(c.conn, sql.c_str());
    // A null result from PQexec reads as PGRES_FATAL_ERROR, so it fails like any other error.
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        if (error) *error = PQerrorMessage(c.conn);
        PQclear(result);
        return nullptr;
    }
    return result;
}

std::string uniquePrefix() {
    static std::atomic<int> counter{0};
    // The process ID separates test processes running at once and the atomic counter separates
    // sets within one process, e.g. t4711_0 then t4711_1.
    return "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

void createFromTemplate(const std::string& name, const std::string& templateName) {
    // PostgreSQL refuses the copy while any other session is connected to the template.
    execSql("postgres", "CREATE DATABASE \"" + name + "\" TEMPLATE \"" + templateName + "\";");
}

// FORCE cannot end an autovacuum worker busy in the database (the login role
// may not signal it), so the drop is tried again until the worker is done.
void dropDatabase(const std::string& name) {
    const std::string sql = "DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE);";
    std::string error;
    // Up to 100 tries 100 ms apart, about ten seconds, before the test fails with the last error.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (tryExecSql("postgres", sql, &error)) return;
        ::usleep(100 * 1000);
    }
    ADD_FAILURE() << "cannot drop " << name << ": " << error;
}

}  // namespace

bool tryExecSql(const std::string& database, const std::string& sql, std::string* error) {
    PGresult* result = run(database, sql, error);
    if (!result) return false;
    PQclear(result);
    return true;
}

void execSql(const std::string& database, const std::string& sql) {
    std::string error;
    if (!tryExecSql(database, sql, &error))
        ADD_FAILURE() << "SQL failed on " << database << ": " << error << "\n" << sql;
}

Rows query(const std::string& database, const std::string& sql) {
    std::string error;
    PGresult* result = run(database, sql, &error);
    Rows rows;
    if (!result) {
        ADD_FAILURE() << "query failed on " << database << ": " << error << "\n" << sql;
        return rows;
    }
    for (int i = 0; i < PQntuples(result); ++i) {
        std::vector<std::string> row;
        for (int j = 0; j < PQnfields(result); ++j)
            row.push_back(PQgetisnull(result, i, j) ? kNull : PQgetvalue(result, i, j));
        rows.push_back(std::move(row));
    }
    PQclear(result);
    return rows;
}

std::string queryValue(const std::string& database, const std::string& sql) {
    const Rows rows = query(database, sql);
    // No rows or no columns also read as kNull.
    return rows.empty() || rows[0].empty() ? kNull : rows[0][0];
}

ScratchDatabases::ScratchDatabases() {
    const std::string prefix = uniquePrefix();
    // The three names share one prefix, so a set kept with KEEP_TEST_DB can be found together.
    source_ = prefix + "_src";
    target_ = prefix + "_tgt";
    client_ = prefix + "_cli";
    createFromTemplate(source_, "migrator_tpl_source");
    // A step's tests put into the target what their case needs; the rows the
    // newer release ships are the whole runs' business (resetNamedDatabases).
    createFromTemplate(target_, "migrator_tpl_target_empty");
    createFromTemplate(client_, "migrator_tpl_client");
}

ScratchDatabases::~ScratchDatabases() {
    if (std::getenv("KEEP_TEST_DB")) return;
    // A drop that keeps failing marks the test failed but does not stop the other drops.
    for (const std::string* name : {&source_, &target_, &client_}) dropDatabase(*name);
}

const char* freshTargetName(FreshTarget target) {
    switch (target) {
        case FreshTarget::shipped:
            return "as shipped";
        case FreshTarget::shippedWithStorageSettingIds:
            return "as shipped, StorageSetting with IDs";
        case FreshTarget::empty:
            return "empty";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

void resetNamedDatabases(FreshTarget target) {
    // These names stay fixed for every reset; only recordserver's template depends on target.
    const std::pair<const char*, const char*> named[] = {
        {"lumencourtvault", "migrator_tpl_source"},
        {"recordserver",
         target == FreshTarget::empty ? "migrator_tpl_target_empty" : "migrator_tpl_target"},
        {"newlcv", "migrator_tpl_client"},
    };
    for (const auto& [name, templateName] : named) {
        // IF EXISTS lets the first reset run while the databases do not exist yet.
        dropDatabase(name);
        createFromTemplate(name, templateName);
    }
    if (target == FreshTarget::shippedWithStorageSettingIds) {
        std::ifstream in(std::string(MIGRATOR_SOURCE_DIR) + "/db/target_storage_setting_id.sql");
        std::stringstream text;
        text << in.rdbuf();
        // ASSERT_FALSE returns from this function at once when the file is missing or empty, so no
        // empty SQL is run.
        ASSERT_FALSE(text.str().empty());
        execSql("recordserver", text.str());
    }
}

void MigrationTest::SetUp() {
    // The databases come first because the connects below open them.
    dbs = std::make_unique<ScratchDatabases>();
    log = std::make_unique<LogCapture>();
    migrator = std::make_unique<Migrator>();
    ASSERT_TRUE(migrator->source->connect(dbs->source()));
    ASSERT_TRUE(migrator->target->connect(dbs->target()));
    log->clear();  // the banner and connect lines are not the test's business
}

void MigrationTest::TearDown() {
    // The reverse of SetUp: the Migrator closes its connections before the databases they use are
    // dropped.
    migrator.reset();
    log.reset();
    dbs.reset();
}

}  // namespace test_support
