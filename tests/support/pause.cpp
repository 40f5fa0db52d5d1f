/*
 * Installs a row trigger that makes each matching write take a transaction-scoped advisory lock on
 * kPauseKey, so the write blocks for as long as a test session holds that lock. stopPausing drops
 * the trigger and its function, and awaitPausedBackend returns the pid of the backend that is
 * waiting.
 */
#include "support/pause.hpp"

#include "support/session.hpp"
#include "support/test_db.hpp"

namespace test_support {

void pauseWritesTo(const std::string& database, const std::string& table,
                   const std::string& event) {
    // lock_timeout 0 means no limit, and the true argument confines the setting to the current
    // transaction.
    execSql(database, std::string(R"(
        CREATE FUNCTION pause_here() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
            PERFORM set_config('lock_timeout', '0', true);
            PERFORM pg_advisory_xact_lock()") +
                          kPauseKey + R"();
            RETURN NEW; END $$;
        CREATE TRIGGER pause_here BEFORE )" +
                          event + " ON \"" + table +
                          "\" FOR EACH ROW EXECUTE FUNCTION pause_here();");
}

void stopPausing(const std::string& database, const std::string& table) {
    execSql(database, "DROP TRIGGER pause_here ON \"" + table + "\"; DROP FUNCTION pause_here();");
}

// Only an advisory lock that is not granted and whose objid is the pause key matches, that is, a
// backend blocked inside the trigger.
std::string awaitPausedBackend(const std::string& database) {
    return awaitValue(database,
                      std::string("SELECT pid::text FROM pg_locks WHERE locktype = 'advisory' AND "
                                  "NOT granted AND objid = ") +
                          kPauseKey);
}

}  // namespace test_support
