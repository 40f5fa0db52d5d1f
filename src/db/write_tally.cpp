// WriteTally: reading the command tag and the refusal fields of a result.
#include "db/write_tally.hpp"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>

namespace db {

namespace {
const char* fieldOrEmpty(const PGresult* result, int field) {
    const char* value = PQresultErrorField(result, field);
    return value != nullptr ? value : "";
}

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
}  // namespace

// Each successful result adds its row count by command tag; a failed result counts only when it is
// a foreign-key refusal.
void WriteTally::count(PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        // The tag is "INSERT 0 n", "UPDATE n" or "DELETE n" (with RETURNING too).
        const char* tag = PQcmdStatus(result);
        // For a command whose tag carries no count, PQcmdTuples gives the empty text, which atoll
        // reads as 0.
        const long long rows = std::atoll(PQcmdTuples(result));
        if (startsWith(tag, "INSERT "))
            totals_.inserted += rows;
        else if (startsWith(tag, "UPDATE "))
            totals_.updated += rows;
        else if (startsWith(tag, "DELETE "))
            totals_.deleted += rows;
        return;
    }
    // Any other error counts nothing.
    if (std::strcmp(fieldOrEmpty(result, PG_DIAG_SQLSTATE), kForeignKeyViolation) != 0) return;
    ++totals_.refused;
    RefusedRow row = refusedKey(fieldOrEmpty(result, PG_DIAG_MESSAGE_DETAIL));
    row.table = fieldOrEmpty(result, PG_DIAG_TABLE_NAME);
    refusals_.push_back(std::move(row));
}

// For "Key (CameraID)=(54) is not present…" the key is "CameraID" and the value "54"; the table is
// left empty here and filled in by count().
RefusedRow refusedKey(const std::string& detail) {
    const size_t open = detail.find('(');
    const size_t middle = detail.find(")=(", open);
    if (open == std::string::npos || middle == std::string::npos) return {};
    const size_t valueStart = middle + 3;
    const size_t close = detail.find(')', valueStart);
    if (close == std::string::npos) return {};
    return {"", detail.substr(open + 1, middle - open - 1),
            detail.substr(valueStart, close - valueStart)};
}

}  // namespace db
