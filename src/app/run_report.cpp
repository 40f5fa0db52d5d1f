// The run's report: timing the steps, taking each step's share of the
// connections' tally, and the plain-text layout of the file: "Key: value"
// lines and tables of aligned columns whose free-text column comes last.
#include "app/run_report.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "common/format.hpp"
#include "platform/signals.hpp"
#include "steps/migrator.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Durations use the steady clock, so a change of the wall clock during the run cannot skew a
// step's seconds; the report's stamps come from local time instead.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Zero-padded fields with a four-digit year and three-digit milliseconds, so every stamp has the
// same width.
std::string stamp(const platform::LocalTime& t) {
    return formatText("%04d/%02d/%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                      t.minute, t.second, t.millisecond);
}

// The key and its colon are left-aligned in 12 columns: "Exit code:" (10 characters) gets two
// spaces before its value, and a key of 12 characters or more would run straight into it.
std::string field(const char* key, const std::string& value) {
    return formatText("%-12s%s\n", (std::string(key) + ":").c_str(), value.c_str());
}

// Both connections add to one tally, so a step's own rows are the totals after it minus the totals
// before it.
db::WriteTotals difference(const db::WriteTotals& after, const db::WriteTotals& before) {
    return {after.inserted - before.inserted, after.updated - before.updated,
            after.deleted - before.deleted, after.refused - before.refused};
}

// The widths match the header in stepLines; the name comes last so that a long one cannot push the
// numeric columns out of line.
std::string stepLine(const std::string& number, const std::string& result, const std::string& table,
                     const db::WriteTotals& rows, double seconds, const std::string& name) {
    return formatText("%-5s  %-6s  %-32s  %9lld  %9lld  %9lld  %7lld  %9.3f  %s\n", number.c_str(),
                      result.c_str(), table.c_str(), rows.inserted, rows.updated, rows.deleted,
                      rows.refused, seconds, name.c_str());
}

// Numeric keys in numeric order, then any others in text order.
struct KeyOrder {
    // Numeric keys sort by length, then by text, which is numeric order without leading zeros: "9"
    // < "10" < "abc". An empty key is not numeric.
    bool operator()(const std::string& a, const std::string& b) const {
        const bool aNumber = !a.empty() && a.find_first_not_of("0123456789") == std::string::npos;
        const bool bNumber = !b.empty() && b.find_first_not_of("0123456789") == std::string::npos;
        if (aNumber != bNumber) return aNumber;
        if (aNumber && a.size() != b.size()) return a.size() < b.size();
        return a < b;
    }
};

}  // namespace

int RunOutcome::exitCode() const {
    // Only a finished run and a run without the dump file exit 0; every other outcome, including a
    // failure that was fully undone, exits 1.
    return kind == Kind::finished || kind == Kind::noDumpFile ? 0 : 1;
}

// Two start times: the local one for the Started stamp, the steady one for measuring Seconds.
RunReport::RunReport(std::string path, bool serverMode)
    : path_(std::move(path)),
      serverMode_(serverMode),
      started_(platform::localNow()),
      startedAt_(Clock::now()) {}

RunReport::~RunReport() {
    // When end was never called, the end time and duration are taken here, so the report still
    // shows them and its outcome reads "not recorded".
    if (!outcome_) {
        ended_ = platform::localNow();
        seconds_ = secondsSince(startedAt_);
    }
    // Opened through the platform layer, which reads the path as UTF-8.
    const std::string report = text();
    std::FILE* file = platform::openForWriting(path_);
    const bool written =
        file && std::fwrite(report.data(), 1, report.size(), file) == report.size();
    // fclose runs only on an opened file. The report counts as written only when the whole text
    // went out and the close succeeded; otherwise the message goes to standard error with errno's
    // text.
    if (!((file && std::fclose(file) == 0) && written))
        std::fprintf(stderr, "The run's report could not be written to %s: %s\n", path_.c_str(),
                     std::strerror(errno));
}

void RunReport::watch(Migrator& migrator) {
    // Kept only for end, which reads the Migrator's counters; the destructor does not use it, so
    // the Migrator may already be gone when the report is written.
    migrator_ = &migrator;
    // Both connections feed the same tally, so step 1's writes to the source are counted alongside
    // the target's.
    migrator.source->setWriteTally(&tally_);
    migrator.target->setWriteTally(&tally_);
}

bool RunReport::recordStep(const StepLabel& label, const std::function<bool()>& step) {
    const db::WriteTotals before = tally_.totals();
    const Clock::time_point start = Clock::now();
    const bool succeeded = step();
    // A row is added whether the step succeeded or failed, so the last row of a failed run names
    // the step that failed.
    steps_.push_back({label, succeeded, difference(tally_.totals(), before), secondsSince(start)});
    return succeeded;
}

bool RunReport::countDevices(Migrator& migrator) {
    // A failed count leaves devices_ empty, and deviceLines then leaves out the device figures.
    devices_ = countTargetDevices(migrator);
    return devices_.has_value();
}

// The Migrator's counters are copied now because run.cpp destroys the Migrator before this
// report's destructor writes the file. The exit code is returned so that a caller can return
// end(...) directly.
int RunReport::end(RunOutcome outcome) {
    outcome_ = outcome;
    ended_ = platform::localNow();
    seconds_ = secondsSince(startedAt_);
    if (migrator_) {
        renamedCameras_ = migrator_->renamedCameras;
        layoutsMigrated_ = migrator_->layoutsMigrated;
        layoutsLeftOut_ = migrator_->layoutsLeftOut;
    }
    return outcome.exitCode();
}

std::string RunReport::text() const {
    std::string out = "Migration report\n\n";
    out += field("Mode", serverMode_ ? "Server" : "Client");
    out += field("Started", stamp(started_));
    out += field("Ended", stamp(ended_));
    out += field("Seconds", formatText("%.3f", seconds_));
    out += field("Exit code", outcome_ ? std::to_string(outcome_->exitCode()) : "not recorded");
    out += outcomeLines();
    out += "\n" + stepLines();
    out += "\n" + leftOutLines();
    out += deviceLines();
    return out;
}

std::string RunReport::outcomeLines() const {
    using Kind = RunOutcome::Kind;
    // Reached only when the destructor runs without end having been called.
    if (!outcome_) return field("Outcome", "not recorded: the run ended without stating how");
    switch (outcome_->kind) {
        case Kind::finished:
            return field("Outcome", "finished");
        case Kind::noDumpFile:
            return field("Outcome", "no LCVDBDump.dat in the working folder: nothing was done");
        case Kind::connectionFailed:
            return field("Outcome", "a connection failed: nothing was changed");
        case Kind::refusedByCheck:
            return field("Outcome",
                         "refused by the site check: nothing was changed in any database");
        case Kind::notPrepared:
            return field("Outcome",
                         "the target could not be prepared (an earlier unfinished migration not "
                         "undone, or this run not recorded): no step ran");
        case Kind::serverMigrationFailed: {
            // Every step done, the failure came after them: the commit that
            // makes their writes durable, or the count of the devices.
            std::string failure =
                "failed after the last step: the server migration's writes could not be made "
                "durable, or its devices not counted";
            // If the last recorded step failed, it is named: steps 1 to 7 done and step 8 failed
            // give "failed at step 8 (CameraGroup migration)". If every step succeeded, the
            // default text stands.
            if (!steps_.empty() && !steps_.back().succeeded)
                failure = "failed at step " + steps_.back().label.number + " (" +
                          steps_.back().label.name + ")";
            return field("Outcome", failure) + interruptionLine() +
                   field("Rollback", outcome_->undone
                                         ? "the target was emptied again"
                                         : "the target could not be emptied: it stays recorded "
                                           "as unfinished, and running the same command again "
                                           "empties it first");
        }
        case Kind::layoutsFailed:
            return field("Outcome", "failed in the layout migration") + interruptionLine() +
                   field("Clean-up", outcome_->undone
                                         ? "the migrated layouts were removed"
                                         : "the migrated layouts could not be removed");
    }
    // Returns an empty string for a kind the switch does not name.
    return {};
}

std::string RunReport::interruptionLine() const {
    // A signal number of 0 means the part failed on its own, so no Signal line is written.
    if (!outcome_->signal) return {};
    return field("Signal", platform::signalName(outcome_->signal) + ": the run was interrupted");
}

std::string RunReport::stepLines() const {
    std::string out =
        "Steps (rows as the server reported them; LeftOut counts the rows refused because the "
        "device or row they refer to is missing)\n";
    out += formatText("%-5s  %-6s  %-32s  %9s  %9s  %9s  %7s  %9s  %s\n", "Step", "Result", "Table",
                      "Inserted", "Updated", "Deleted", "LeftOut", "Seconds", "Name");
    // A run that ended before any step, such as a failed connection, shows the header and "none".
    if (steps_.empty()) return out + "none\n";
    db::WriteTotals total;
    double seconds = 0;
    for (const StepRow& step : steps_) {
        out += stepLine(step.label.number, step.succeeded ? "done" : "failed", step.label.table,
                        step.rows, step.seconds, step.label.name);
        total.inserted += step.rows.inserted;
        total.updated += step.rows.updated;
        total.deleted += step.rows.deleted;
        total.refused += step.rows.refused;
        seconds += step.seconds;
    }
    // Seconds in the total row is the sum of the step times only, so it stays below the run's
    // Seconds, which also covers setup and the durable commits.
    return out + stepLine("total", "-", "-", total, seconds, "-");
}

std::string RunReport::leftOutLines() const {
    // By table and key: how many rows, and the distinct keys they named.
    std::map<std::pair<std::string, std::string>,
             std::pair<long long, std::set<std::string, KeyOrder>>>
        byTable;
    for (const db::RefusedRow& row : tally_.refusals()) {
        // Refusals are grouped by table and key. Three IoPin refusals on DeviceID naming 12, 12
        // and 9 give Rows 3 and MissingIDs "9,12".
        auto& entry = byTable[{row.table, row.key}];
        ++entry.first;
        // A refusal without a value still counts as a row but adds no ID.
        if (!row.value.empty()) entry.second.insert(row.value);
    }
    std::string out =
        "Rows left out, per table, with the key the server named and the IDs missing there "
        "(CameraID and DeviceID are devices)\n";
    out += formatText("%-32s  %-24s  %7s  %s\n", "Table", "Key", "Rows", "MissingIDs");
    if (byTable.empty()) return out + "none\n";
    for (const auto& [table, entry] : byTable) {
        std::string ids;
        for (const std::string& id : entry.second) ids += (ids.empty() ? "" : ",") + id;
        out += formatText("%-32s  %-24s  %7lld  %s\n", table.first.c_str(), table.second.c_str(),
                          entry.first, ids.c_str());
    }
    return out;
}

std::string RunReport::deviceLines() const {
    // The layout step is always the last one recorded when it ran, done or failed. In client mode
    // devices_ is never set, so only the layout lines appear; with neither, the section is left
    // out.
    const bool layoutsRan = !steps_.empty() && steps_.back().label.number == kLayoutStep.number;
    if (!devices_ && !layoutsRan) return {};
    std::string out = "\nDevices and layouts\n";
    auto line = [&](const char* what, long long count) {
        out += formatText("%-38s%9lld\n", (std::string(what) + ":").c_str(), count);
    };
    if (devices_) {
        line("Cameras migrated", devices_->cameras);
        line("Encoder units created", devices_->encoderUnits);
        line("IO boxes created", devices_->ioBoxes);
        line("Audio devices created", devices_->audioDevices);
        line("Devices of another server (deleted)", devices_->markedDeleted);
        // The renamed cameras are shown only together with the device counts, that is, only after
        // a server chain whose count succeeded.
        line("Cameras renamed (listed in the log)", renamedCameras_);
    }
    if (layoutsRan) {
        line("Layouts migrated", layoutsMigrated_);
        line("Layouts past the first 100 left out", layoutsLeftOut_);
    }
    return out;
}
