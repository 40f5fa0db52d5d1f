// The before-image as plain tables of its own schema: "t1", "t2", ... hold
// the rows of the tables that "tables" lists by name, "sequences" the position
// of every sequence. Saving and restoring each run as one statement on the
// server (a DO block), so that their cost does not grow with round trips.
#include "recovery/before_image.hpp"

#include "db/statements.hpp"

namespace before_image {
namespace {

// Notices (a schema that is not there to drop, truncations that cascade) are
// not the operator's business; errors still are.
constexpr const char* kQuiet = "SET LOCAL client_min_messages TO warning; ";
// The end of each block: an error inside is raised again as it stands, so
// that the log shows the server's message without the statement it came from.
constexpr const char* kRaiseAsItStands =
    " EXCEPTION WHEN OTHERS THEN RAISE EXCEPTION USING MESSAGE = SQLERRM, ERRCODE = SQLSTATE; "
    "END $migrator$;";

std::string schema() { return db::sqlIdentifier(kSchema); }

// Every sequence of the database outside the server's own schemas.
constexpr const char* kSequencesSql =
    "SELECT c.oid::regclass::text AS name FROM pg_class AS c JOIN pg_namespace AS n ON n.oid = "
    "c.relnamespace WHERE c.relkind = 'S' AND n.nspname NOT IN ('pg_catalog', "
    "'information_schema') AND n.nspname NOT LIKE 'pg\\_%' ORDER BY 1";

std::string saveSql(const std::vector<std::string>& seeds) {
    const std::string s = schema();
    return std::string(kQuiet) + "DO $migrator$ DECLARE r record; i integer := 0; BEGIN " +
           "DROP SCHEMA IF EXISTS " + s + " CASCADE; CREATE SCHEMA " + s + "; " + "CREATE TABLE " +
           s + ".\"tables\" (\"position\" integer, \"name\" text); " + "CREATE TABLE " + s +
           ".\"sequences\" (\"name\" text, \"last_value\" bigint, \"is_called\" boolean); " +
           "FOR r IN SELECT rel::regclass::text AS name FROM (" + reachedTablesSql(seeds) +
           ") AS reached ORDER BY 1 LOOP i := i + 1; " + "EXECUTE format('CREATE TABLE " + s +
           ".%I AS SELECT * FROM %s', 't' || i, r.name); " + "INSERT INTO " + s +
           ".\"tables\" VALUES (i, r.name); END LOOP; " + "FOR r IN " + kSequencesSql +
           " LOOP EXECUTE format('INSERT INTO " + s +
           ".\"sequences\" SELECT %L, last_value, is_called FROM %s', r.name, r.name); "
           "END LOOP;" +
           kRaiseAsItStands;
}

// The rows go back in one statement, one INSERT per table as a WITH clause:
// foreign keys are checked at the end of the statement, so the tables need no
// order among themselves. Generated columns are left to the server.
std::string restoreSql() {
    const std::string s = schema();
    const std::string live = "to_regclass(t.\"name\") IS NOT NULL";
    return std::string(kQuiet) +
           "DO $migrator$ DECLARE r record; emptied text; inserts text := ''; BEGIN "
           "IF to_regnamespace(" +
           db::sqlLiteral(kSchema) + ") IS NULL THEN RETURN; END IF; " +
           "SELECT string_agg(to_regclass(t.\"name\")::text, ', ') INTO emptied FROM " + s +
           ".\"tables\" AS t WHERE " + live + "; " +
           "IF emptied IS NOT NULL THEN EXECUTE 'TRUNCATE TABLE ' || emptied; END IF; " +
           "FOR r IN SELECT t.\"position\", to_regclass(t.\"name\")::text AS rel, (SELECT "
           "string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) FROM pg_attribute AS a "
           "WHERE a.attrelid = to_regclass(t.\"name\") AND a.attnum > 0 AND NOT a.attisdropped "
           "AND a.attgenerated = '') AS cols FROM " +
           s + ".\"tables\" AS t WHERE " + live +
           " ORDER BY 1 LOOP inserts := inserts || CASE WHEN inserts = '' THEN 'WITH ' ELSE ', ' "
           "END || format('%I AS (INSERT INTO %s (%s) OVERRIDING SYSTEM VALUE SELECT %s FROM " +
           s +
           ".%I)', 'r' || r.\"position\", r.rel, r.cols, r.cols, 't' || r.\"position\"); "
           "END LOOP; IF inserts <> '' THEN EXECUTE inserts || ' SELECT 1'; END IF; " +
           "FOR r IN SELECT t.* FROM " + s + ".\"sequences\" AS t WHERE " + live +
           " LOOP PERFORM setval(to_regclass(r.\"name\"), r.\"last_value\", r.\"is_called\"); "
           "END LOOP;" +
           kRaiseAsItStands;
}

std::string discardSql() {
    return std::string(kQuiet) + "DROP SCHEMA IF EXISTS " + schema() + " CASCADE;";
}

}  // namespace

std::string reachedTablesSql(const std::vector<std::string>& seeds) {
    std::string names;
    for (const std::string& seed : seeds)
        names += (names.empty() ? "" : ", ") + db::sqlLiteral(seed);
    return "WITH RECURSIVE reached(rel) AS (SELECT to_regclass(quote_ident(seed)) FROM "
           "unnest(ARRAY[" +
           names +
           "]::text[]) AS seed WHERE to_regclass(quote_ident(seed)) "
           "IS NOT NULL UNION SELECT c.conrelid FROM pg_constraint AS c JOIN reached ON "
           "c.confrelid = reached.rel WHERE c.contype = 'f') SELECT rel FROM reached";
}

bool save(db::DbConnection& connection, const std::vector<std::string>& seeds) {
    return connection.exec(saveSql(seeds));
}

bool saveDurably(const std::string& database, const std::vector<std::string>& seeds) {
    db::DbConnection connection;
    // The statements of one simple query string commit together, or not at all.
    return connection.connect(database, {.logSuccess = false}) &&
           connection.exec("SET LOCAL synchronous_commit TO on; " + saveSql(seeds));
}

bool restore(db::DbConnection& connection) { return connection.exec(restoreSql()); }

bool discard(db::DbConnection& connection) { return connection.exec(discardSql()); }

bool discardIn(const std::string& database) {
    db::DbConnection connection;
    return connection.connect(database, {.logSuccess = false}) && discard(connection);
}

}  // namespace before_image
