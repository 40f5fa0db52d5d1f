// Access to the private test server for tests: scratch databases made from the
// schema templates, and plain SQL run and read back outside the program's own
// connection layer (so the program's log stays exactly what the program wrote).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "steps/migrator.hpp"
#include "support/log_capture.hpp"

namespace test_support {

// How a SQL NULL reads in query results.
inline const std::string kNull = "<NULL>";

using Rows = std::vector<std::vector<std::string>>;

// Runs SQL (one or more statements) on `database` as the login role; a failure
// fails the calling test with the server's message.
void execSql(const std::string& database, const std::string& sql);
// Runs SQL and returns false with the server's message instead of failing.
bool tryExecSql(const std::string& database, const std::string& sql, std::string* error = nullptr);
Rows query(const std::string& database, const std::string& sql);
// The first cell of the first row, or kNull when there is none.
std::string queryValue(const std::string& database, const std::string& sql);

// Ends every connection the login role holds to `database`, as a server
// restart does to a running program, and waits until they are gone.
void endConnections(const std::string& database);
// Ends the server side of `connection` that way and lets it find out through a
// failing statement, as the step running at the time would.
void loseConnection(db::DbConnection& connection);
// Refuses new connections to `database` until called again with false.
void refuseConnections(const std::string& database, bool refuse);

// The port of a further private server a test starts for itself: the suite's
// own port plus `offset`, so suites built for different ports never meet.
std::string privateServerPort(int offset);

// Three fresh databases made from the source, empty target and client templates,
// dropped again at the end unless KEEP_TEST_DB is set in the environment.
class ScratchDatabases {
public:
    ScratchDatabases();
    ~ScratchDatabases();
    ScratchDatabases(const ScratchDatabases&) = delete;
    ScratchDatabases& operator=(const ScratchDatabases&) = delete;

    const std::string& source() const { return source_; }
    const std::string& target() const { return target_; }
    const std::string& client() const { return client_; }

private:
    std::string source_, target_, client_;
};

// The fresh targets a site may have: as the newer release ships it (its own
// pseudo device with its property, address and pin rows, an alert setting, a
// storage setting), the same with an "ID" and a sequence on "StorageSetting",
// and one that holds no rows at all.
enum class FreshTarget { shipped, shippedWithStorageSettingIds, empty };
const char* freshTargetName(FreshTarget target);
inline void PrintTo(FreshTarget target, std::ostream* out) { *out << freshTargetName(target); }

// Recreates lumencourtvault and newlcv empty and recordserver as `target`
// from the templates (for tests of the program as a process).
void resetNamedDatabases(FreshTarget target = FreshTarget::shipped);

// A test with its own databases, its own log file and a Migrator whose source
// and target connections are open on them. The log starts empty after set-up.
class MigrationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void src(const std::string& sql) { execSql(dbs->source(), sql); }
    void tgt(const std::string& sql) { execSql(dbs->target(), sql); }
    Rows srcRows(const std::string& sql) { return query(dbs->source(), sql); }
    Rows tgtRows(const std::string& sql) { return query(dbs->target(), sql); }
    std::string tgtValue(const std::string& sql) { return queryValue(dbs->target(), sql); }
    std::string srcValue(const std::string& sql) { return queryValue(dbs->source(), sql); }

    std::unique_ptr<ScratchDatabases> dbs;
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<Migrator> migrator;
};

}  // namespace test_support
