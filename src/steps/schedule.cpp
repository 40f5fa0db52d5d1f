// Schedule step: each old schedule row carries up to two sets of recording
// settings and becomes up to two rows of the newer release, with the stream
// settings converted to its texts; then every camera gets one default
// schedule. Relies on the source's devices and properties being in their final
// form (TV standard step) and on the target's cameras (Device step).
#include <cstdlib>
#include <optional>
#include <string>

#include "common/format.hpp"
#include "common/log.hpp"
#include "db/statements.hpp"
#include "platform/local_time.hpp"
#include "rules/device_types.hpp"
#include "rules/stream_settings.hpp"
#include "steps/migrator.hpp"

namespace {

constexpr const char* kTable = "Schedule";
constexpr const char* kSequence = "Schedule_ID_seq";
constexpr int kTargetColumns = 18;

// The joined source row: five device columns, the 38 schedule columns, then
// the ID of the cleanup job the schedule belongs to (empty for none).
constexpr int kType = 0;
constexpr int kTypeName = 1;
constexpr int kCodec = 2;
constexpr int kTvStandard = 3;
constexpr int kDefaultResolution = 4;
constexpr int schedule(int column) { return 5 + column; }
constexpr int kCleanupJob = 43;

constexpr const char* kScheduleQuery =
    "SELECT \"Device\".\"Type\", \"A\".\"Value\", \"B\".\"Value\", \"C\".\"Value\", "
    "\"D\".\"Value\", \"Schedule\".*, \"CleanupJobSchedule\".\"ScheduleID\" "
    "FROM \"Schedule\" "
    "LEFT OUTER JOIN \"Device\" ON \"Schedule\".\"CameraID\" = \"Device\".\"ID\" "
    "LEFT OUTER JOIN \"DeviceProperty\" AS \"A\" ON \"Schedule\".\"CameraID\" = "
    "\"A\".\"DeviceID\" AND \"A\".\"Name\" = 'Type Name' "
    "LEFT OUTER JOIN \"DeviceProperty\" AS \"B\" ON \"Schedule\".\"CameraID\" = "
    "\"B\".\"DeviceID\" AND \"B\".\"Name\" = 'Video Codec' "
    "LEFT OUTER JOIN \"DeviceProperty\" AS \"C\" ON \"Schedule\".\"CameraID\" = "
    "\"C\".\"DeviceID\" AND \"C\".\"Name\" = 'TV Standard' "
    "LEFT OUTER JOIN \"DeviceProperty\" AS \"D\" ON \"Schedule\".\"CameraID\" = "
    "\"D\".\"DeviceID\" AND \"D\".\"Name\" = 'Default Resolution' "
    "LEFT OUTER JOIN \"CleanupJobSchedule\" ON \"Schedule\".\"ID\" = "
    "\"CleanupJobSchedule\".\"ScheduleID\" ;";

// One of the two settings sets of an old schedule row: the columns it reads
// and the recording mode its new row gets.
struct SettingsSet {
    int interval, resolutionIndex, quality, width;
    const char* mode;
};
constexpr SettingsSet kFirstSet{schedule(10), schedule(12), schedule(13), schedule(35), "2"};
constexpr SettingsSet kSecondSet{schedule(20), schedule(22), schedule(23), schedule(37), "4"};

// Which column holds the start time, by schedule kind. A kind not listed here
// has no start time the newer release could be given.
std::optional<int> startTimeColumn(const std::string& kind) {
    if (kind == "1") return schedule(5);
    if (kind == "2") return schedule(4);
    return std::nullopt;
}

// The cell at `column`, or null (sent as SQL NULL) where a source table with
// fewer columns than expected gave a shorter row.
const char* at(const db::ResultTable::Row& row, int column) {
    return column >= 0 && column < static_cast<int>(row.size()) ? row[column] : nullptr;
}

std::string cell(const db::ResultTable::Row& row, int column) {
    const char* value = at(row, column);
    return value ? std::string(value) : std::string();
}

// The model name of a device type code, "" outside the known codes.
std::string modelForType(const std::string& type) {
    const int code = textToInt(type);
    return code >= 15 && code <= 62 ? modelNameByDeviceType(code) : std::string();
}

// The leading decimal number of a text as a wide integer (0 for none), so
// that long durations are not cut to int.
long long leadingNumber(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// A start time "YYYY-MM-DD hh:mm:ss" read at its fixed character positions;
// a short text gives zero for the fields it lacks.
platform::DateTimeFields startTimeFields(const std::string& text) {
    const auto field = [&](size_t from, size_t length) {
        return from < text.size() ? textToInt(text.substr(from, length)) : 0;
    };
    return {field(0, 4),  field(5, 2),  field(8, 2),
            field(11, 2), field(14, 2), field(17, std::string::npos)};
}

// A kind "1" schedule that ends exactly at local midnight is stored one
// second shorter, so that it ends within its own day. Without a start time
// there is no day to end in, and a schedule of no length (one starting at
// midnight ends there) has no second to give: it must not become negative.
std::string durationText(const std::string& kind, const std::string& startTime,
                         const std::string& duration) {
    if (kind != "1" || startTime.empty()) return duration;
    const long long seconds = leadingNumber(duration);
    if (seconds <= 0) return duration;
    const auto start = platform::localToCalendar(startTimeFields(startTime));
    if (!start) return duration;
    const auto end = platform::addSeconds(*start, seconds);
    if (!end) return duration;
    const auto local = platform::breakDownLocal(*end);
    if (!local || local->hour != 0 || local->minute != 0 || local->second != 0) return duration;
    return std::to_string(seconds - 1);
}

// The cell at `column` kept in `texts`, since the joined row is released as
// soon as it has been read; null stays null.
const char* keptCell(const db::ResultTable::Row& row, int column, db::TextStore& texts) {
    const char* value = at(row, column);
    return value ? texts.keep(value) : nullptr;
}

// Appends target columns 1 to 17 for one settings set to `out` (column 0 is
// already there). May change the joined row's Type to "61": a generic camera
// of an unlisted model is a library device from here on.
void buildScheduleRow(Migrator& migrator, db::ResultTable::Row& joined, const SettingsSet& set,
                      const char* runningNumber, db::TextStore& texts, db::ResultTable::Row& out) {
    const std::string kind = cell(joined, schedule(2));
    const auto kept = [&](int column) { return keptCell(joined, column, texts); };
    out.push_back(kept(schedule(1)));
    out.push_back(runningNumber);
    out.push_back(kept(schedule(2)));
    out.push_back(kept(schedule(3)));
    out.push_back("FALSE");
    const int startColumn = *startTimeColumn(kind);
    out.push_back(kept(startColumn));
    out.push_back(
        texts.keep(durationText(kind, cell(joined, startColumn), cell(joined, schedule(6)))));
    out.push_back(kept(schedule(30)));
    out.push_back("2");
    out.push_back(set.mode);
    out.push_back(kept(schedule(31)));
    out.push_back(kept(schedule(27)));
    out.push_back(kept(schedule(28)));
    out.push_back(kept(schedule(29)));

    if (isLibraryDevice(migrator.genericCameraModels, textToInt(cell(joined, kType)),
                        cell(joined, kTypeName)))
        joined[kType] = "61";
    const std::string type = cell(joined, kType);
    const std::string typeName = cell(joined, kTypeName);
    const std::string codec = cell(joined, kCodec);
    const char* tvStandard = at(joined, kTvStandard);

    out.push_back(texts.keep(resolutionForIndex(modelForType(type), migrator.streamContext(),
                                                tvStandard, textToInt(cell(joined, set.width)),
                                                textToInt(cell(joined, set.resolutionIndex)),
                                                typeName, cell(joined, kDefaultResolution))));

    const std::string rateModel = modelIsTypeName(textToInt(type)) ? typeName : modelForType(type);
    const int rate = frameRateForInterval(rateModel, tvStandard, migrator.streamContext(), codec,
                                          textToInt(cell(joined, set.interval)));
    out.push_back(texts.keep(formatText(type == "60" ? "%d" : "%d fps", rate)));

    bool isBitRate = false;
    const int quality = convertImageQuality(modelForType(type), codec,
                                            textToInt(cell(joined, set.quality)), isBitRate);
    out.push_back(texts.keep(formatText(isBitRate ? "%d kbps" : "Level %d", quality)));
}

// The start of every default schedule: the same text on every machine, as a
// machine on universal time has always written it. Derived from the machine's
// time zone it would move the whole site's defaults by twice the zone's offset.
constexpr const char* kDefaultStartTime = "2000-01-01 00:00:00";

}  // namespace

bool Migrator::migrateSchedule() {
    writeLog("Begin to migrate table: ", kTable, 0);

    db::ResultTable maximum;
    if (!source->exec("SELECT MAX(\"ID\") FROM \"Schedule\";", &maximum)) return false;
    const std::string maxId = maximum.text(0, 0);
    if (maxId.empty()) {
        writeLog("Finished migrating table: ", kTable, 0);
        return true;
    }
    // New IDs (the first-set rows split off an old row, the default rows)
    // must come after every migrated ID.
    if (!db::setSequence(*target, kSequence, maxId, true)) return false;

    // The joined rows are read one at a time (a site has tens of thousands).
    // The new rows are written only once the read is complete: the target's
    // NEXTVAL reads then all come before its inserts, and the lines of rows
    // left out before the lines of rows the inserts refuse.
    int runningNumber = 1;
    db::TextStore texts;
    db::ResultTable rows;
    const auto migrateRow = [&](db::ResultTable& joined) {
        db::ResultTable::Row row;
        joined.nextRow(row);
        if (!cell(row, kCleanupJob).empty()) return true;  // left to the cleanup-job step
        const bool firstSet = cell(row, schedule(8)) == "t";
        const bool secondSet = cell(row, schedule(9)) == "t";
        if (!firstSet && !secondSet) return true;
        if (!startTimeColumn(cell(row, schedule(2)))) {
            // Without a start time the row cannot be written whole; it is left
            // out visibly rather than stored with an invented start.
            const std::string which = cell(row, schedule(0)) + ", kind: " + cell(row, schedule(2));
            writeLog("Schedule of unknown kind not migrated, ID: ", which.c_str(), 0);
            return true;
        }
        if (cell(row, kCodec).empty()) row[kCodec] = "JPEG";

        const auto addRow = [&](const char* id, const SettingsSet& set) {
            db::ResultTable::Row out{id};
            buildScheduleRow(*this, row, set, texts.keep(std::to_string(runningNumber)), texts,
                             out);
            rows.appendRow(out);
            ++runningNumber;
        };
        const char* oldId = keptCell(row, schedule(0), texts);
        if (secondSet) addRow(oldId, kSecondSet);
        if (firstSet) {
            const char* id = oldId;
            if (secondSet) {
                // The old ID went to the second-set row: this one gets a new one.
                db::ResultTable next;
                if (!target->exec("SELECT NEXTVAL('\"Schedule_ID_seq\"');", &next)) return false;
                id = texts.keep(next.text(0, 0));
            }
            addRow(id, kFirstSet);
        }
        return true;
    };
    if (!source->forEachRow(kScheduleQuery, migrateRow)) return false;

    if (!copyRows(rows, kTable, kTargetColumns, false, "")) return false;
    if (!addCameraSchedules(runningNumber)) return false;
    writeLog("Finished migrating table: ", kTable, 0);
    return true;
}

bool Migrator::addCameraSchedules(int& runningNumber) {
    db::ResultTable cameras;
    if (!source->exec("SELECT \"ID\" FROM \"Device\" WHERE \"Category\" = '9';", &cameras))
        return false;

    db::TextStore texts;
    db::ResultTable rows;
    for (int i = 0; i < cameras.rowCount(); ++i) {
        // Column 0 stands in for the ID the sequence gives in the insert.
        rows.appendRow({nullptr, cameras.getValue(i, 0), texts.keep(std::to_string(runningNumber)),
                        "1", "", "TRUE", kDefaultStartTime, "86400", "127", "1", "0", "FALSE", "5",
                        "TRUE", "10", "", "", ""});
        ++runningNumber;
    }
    return copyRows(rows, kTable, kTargetColumns, true, kSequence);
}
