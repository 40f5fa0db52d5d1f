/*
 * Holds the same pause helpers as the plain pause support, plus awaitBackendGone and installFault.
 * A paused backend is found through pg_locks; once the test kills it, awaitBackendGone waits until
 * pg_stat_activity no longer lists its pid. installFault makes writes matching an event and an
 * optional condition raise a chosen error, while leaving alone statements that restore the
 * before-image.
 */
#include "support/pause_point.hpp"

#include "recovery/before_image.hpp"
#include "support/session.hpp"
#include "support/test_db.hpp"

namespace test_support {

void pauseWritesTo(const std::string& database, const std::string& table,
                   const std::string& event) {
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

std::string awaitPausedBackend(const std::string& database) {
    return awaitValue(database,
                      std::string("SELECT pid::text FROM pg_locks WHERE locktype = 'advisory' AND "
                                  "NOT granted AND objid = ") +
                          kPauseKey);
}

// The query is sent to the postgres database and yields 'gone' only once no session with that pid
// is listed.
void awaitBackendGone(const std::string& pid) {
    awaitValue(
        "postgres",
        "SELECT 'gone' WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = " + pid + ")");
}

void installFault(const std::string& database, const std::string& table, const std::string& event,
                  const std::string& when, const std::string& message) {
    // The function raises its first trigger argument as the error text; CREATE OR REPLACE lets
    // faults on several tables share it.
    execSql(database,
            "CREATE OR REPLACE FUNCTION injected_fault() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "BEGIN RAISE EXCEPTION '%', TG_ARGV[0]; END $$;");
    // Putting the database's before-image back brings its own rows again,
    // which the fault is not about.
    const std::string notTheBeforeImage =
        std::string("strpos(current_query(), '") + before_image::kSchema + "') = 0";
    // The WHEN clause joins the before-image test and an optional caller condition with AND; the
    // message is placed between single quotes as the trigger's argument, and the fixed trigger
    // name allows one fault per table.
    execSql(database, "CREATE TRIGGER injected_fault BEFORE " + event + " ON \"" + table +
                          "\" FOR EACH ROW WHEN (" + notTheBeforeImage +
                          (when.empty() ? "" : " AND (" + when + ")") + ") " +
                          "EXECUTE FUNCTION injected_fault('" + message + "');");
}

}  // namespace test_support
