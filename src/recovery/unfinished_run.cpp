// The unfinished-run record as a database comment: its first line marks it,
// the rest is the comment the database had before (none when empty, since
// PostgreSQL keeps no empty comments).
#include "recovery/unfinished_run.hpp"

#include <functional>

#include "db/result_table.hpp"
#include "db/statements.hpp"
#include "platform/signals.hpp"

namespace unfinished_run {
namespace {

constexpr const char* kMarker =
    "migrator: a migration into this database was started and has not finished; running "
    "migrator again undoes it first. The comment this database had before follows.\n";

constexpr const char* kCommentSql =
    "SELECT shobj_description(oid, 'pg_database') IS NULL, "
    "shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = $1";

// The database's comment; nothing when the query failed, a null text (false,
// "") when the database has none.
struct Comment {
    bool present = false;
    std::string text;
    bool isRecord() const { return present && text.starts_with(kMarker); }
};

std::optional<Comment> readComment(db::DbConnection& connection, const std::string& database) {
    db::ResultTable rows;
    if (!connection.execParams(kCommentSql, {database.c_str()}, &rows)) return std::nullopt;
    Comment comment;
    if (rows.rowCount() == 1 && rows.text(0, 0) != "t") {
        comment.present = true;
        comment.text = rows.text(0, 1);
    }
    return comment;
}

std::string commentSql(const std::string& database, const std::string& text) {
    return "COMMENT ON DATABASE " + db::sqlIdentifier(database) + " IS " +
           (text.empty() ? std::string("NULL") : db::sqlLiteral(text)) + ";";
}

// Runs `statements` in one transaction: committed when they all succeed,
// otherwise rolled back, leaving no transaction open either way.
bool inOneCommit(db::DbConnection& connection, const std::function<bool()>& statements) {
    if (connection.exec("BEGIN") && statements() && connection.exec("COMMIT")) return true;
    // A stop signal that refused the COMMIT must not refuse this too. Its own
    // result adds nothing: the caller fails either way, and a connection that
    // cannot run it is lost, its transaction ended by the server.
    const platform::StopHold endingIt;
    connection.exec("ROLLBACK");
    return false;
}

}  // namespace

std::optional<bool> isRecorded(db::DbConnection& connection, const std::string& targetDatabase) {
    const auto comment = readComment(connection, targetDatabase);
    if (!comment) return std::nullopt;
    return comment->isRecord();
}

bool record(db::DbConnection& connection, const std::string& targetDatabase,
            const std::function<bool()>& alsoInCommit) {
    const auto comment = readComment(connection, targetDatabase);
    if (!comment) return false;
    if (comment->isRecord()) return true;
    // A commit that waits for the disk: the record is there after a power cut
    // before the first row is written.
    return inOneCommit(connection, [&] {
        return connection.exec("SET LOCAL synchronous_commit TO on") &&
               connection.exec(commentSql(targetDatabase, kMarker + comment->text)) &&
               (!alsoInCommit || alsoInCommit());
    });
}

bool clearDurably(db::DbConnection& connection, const std::string& targetDatabase,
                  const std::string& sequenceName, const std::function<bool()>& alsoInCommit) {
    const auto comment = readComment(connection, targetDatabase);
    if (!comment) return false;
    if (!comment->isRecord() && !alsoInCommit) return db::commitDurably(connection, sequenceName);
    const std::string earlier =
        comment->isRecord() ? comment->text.substr(std::string(kMarker).size()) : comment->text;
    return inOneCommit(connection, [&] {
        return (!comment->isRecord() || connection.exec(commentSql(targetDatabase, earlier))) &&
               (!alsoInCommit || alsoInCommit()) && db::commitDurably(connection, sequenceName);
    });
}

}  // namespace unfinished_run
