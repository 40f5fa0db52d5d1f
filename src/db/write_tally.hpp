// WriteTally: what the server reported for every statement a connection ran,
// summed for the run's report: rows inserted, updated and deleted as the
// command tags give them, and each row refused for a foreign key with the
// table and the key the server named.
#pragma once

#include <string>
#include <vector>

typedef struct pg_result PGresult;

namespace db {

// The server's code for a foreign-key refusal, the one database error a step
// tolerates; its message text is translated, the code is not.
inline constexpr const char* kForeignKeyViolation = "23503";

// One row the target refused because the row it refers to is missing.
struct RefusedRow {
    std::string table;  // the table the row was meant for
    std::string key;    // the referring column(s), e.g. CameraID
    std::string value;  // the missing key, e.g. 54
};

struct WriteTotals {
    long long inserted = 0;
    long long updated = 0;
    long long deleted = 0;
    long long refused = 0;
};

class WriteTally {
public:
    // Counts one result: the rows a successful INSERT, UPDATE or DELETE
    // affected, or a refusal for a foreign key (SQLSTATE 23503). Reads,
    // SELECT SETVAL among them, and every other outcome count nothing.
    void count(PGresult* result);

    const WriteTotals& totals() const { return totals_; }
    // In the order the server refused them.
    const std::vector<RefusedRow>& refusals() const { return refusals_; }

private:
    WriteTotals totals_;
    std::vector<RefusedRow> refusals_;
};

// The column list and the value of the first "(columns)=(value)" in a
// foreign-key refusal's detail; both empty when the detail holds none. The
// pattern stays the same in every language the server's messages come in.
RefusedRow refusedKey(const std::string& detail);

}  // namespace db
