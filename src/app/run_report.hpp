// The run's report: what one run of the migrator did, written beside the log
// as DB_Migration_Report.txt when the run ends, whatever way it ends. The log
// keeps the messages; the report sums them up: the outcome, rows per step,
// rows left out per table with their devices, devices and layouts.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/device_counts.hpp"
#include "db/write_tally.hpp"
#include "platform/platform.hpp"

class Migrator;

// How a run ended; the exit code follows from it.
struct RunOutcome {
    enum class Kind {
        finished,
        noDumpFile,
        connectionFailed,
        refusedByCheck,
        notPrepared,  // an earlier unfinished migration not undone, or this one not recorded
        serverMigrationFailed,  // the target was rolled back
        layoutsFailed,          // the layouts written were removed
    };
    Kind kind;
    // For the two failures: whether the rollback or the layouts' clean-up
    // did all it had to.
    bool undone = false;
    // The stop signal that interrupted the run, or 0.
    int signal = 0;

    int exitCode() const;
};

// One step as the report lists it: the chain's number ("-" for the layouts),
// its name, and the table it is about.
struct StepLabel {
    std::string number;
    std::string name;
    std::string table;
};

// The layouts, recorded after the chain: the one step without a chain number.
inline const StepLabel kLayoutStep = {"-", "Layout migration", "newlcv.CDB_T_Layout"};

class RunReport {
public:
    // The report of a run in server or client mode, to be written to `path`.
    RunReport(std::string path, bool serverMode);
    // Writes the report. When it cannot be written, one line on standard
    // error says so; nothing else changes.
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    // Counts what the Migrator's two connections write from now on, and
    // reads its run values (renamed cameras, layouts) when the run ends.
    void watch(Migrator& migrator);
    // Runs `step`, timing it and taking the rows its statements wrote.
    bool recordStep(const StepLabel& label, const std::function<bool()>& step);
    // Once the server chain is through: the devices the target holds now.
    // False when a statement of the count failed (logged by the connection).
    bool countDevices(Migrator& migrator);
    // Records how the run ended; returns its exit code.
    int end(RunOutcome outcome);

    // The report as written.
    std::string text() const;

private:
    struct StepRow {
        StepLabel label;
        bool succeeded;
        db::WriteTotals rows;
        double seconds;
    };

    std::string outcomeLines() const;
    // The stop signal that ended the run, as a "Signal:" line; nothing without one.
    std::string interruptionLine() const;
    std::string stepLines() const;
    std::string leftOutLines() const;
    std::string deviceLines() const;

    std::string path_;
    bool serverMode_;
    platform::LocalTime started_;
    platform::LocalTime ended_{};
    std::chrono::steady_clock::time_point startedAt_;
    double seconds_ = 0;
    std::optional<RunOutcome> outcome_;
    db::WriteTally tally_;
    std::vector<StepRow> steps_;
    Migrator* migrator_ = nullptr;
    std::optional<DeviceCounts> devices_;
    // Read from the Migrator when the run ends.
    int renamedCameras_ = 0;
    int layoutsMigrated_ = 0;
    int layoutsLeftOut_ = 0;
};
