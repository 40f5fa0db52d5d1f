// migrator-check: the site check on its own, for the days before the upgrade
// window. Without arguments it reads the same fixed databases as migrator,
// prints every finding or, for a site that can be migrated, what the migration
// would take, and changes nothing. Exit 0 when the site can be migrated, 1 when
// it cannot or could not be read, 2 for arguments it does not know. A migration
// left unfinished by an interrupted run is named, not refused.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/options.hpp"
#include "check/site_check.hpp"
#include "check/site_summary.hpp"
#include "common/log.hpp"
#include "platform/entry.hpp"
#include "recovery/unfinished_run.hpp"

namespace {

constexpr const char* kSourceDatabase = "lumencourtvault";
constexpr const char* kTargetDatabase = "recordserver";
constexpr const char* kClientDatabase = "newlcv";

// Days before the window the newer release is often not installed yet; the
// operator learns which of its databases were not there to be checked.
void reportMissingDatabases(const std::vector<std::string>& missing) {
    if (missing.size() == 1)
        writeLog("The database " + missing[0] + " does not exist yet: its checks were skipped.");
    else if (missing.size() == 2)
        writeLog("The databases " + missing[0] + " and " + missing[1] +
                 " do not exist yet: their checks were skipped.");
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

int checkSite() {
    site_check::SourceReader source;
    if (!source.open(kSourceDatabase)) return 1;
    const auto missing =
        site_check::missingDatabases(source.connection(), {kTargetDatabase, kClientDatabase});
    if (!missing) {
        writeLog(site_check::kIncompleteLine);
        return 1;
    }
    db::DbConnection target;
    const bool targetExists = !contains(*missing, kTargetDatabase);
    if (targetExists && !target.connect(kTargetDatabase, {.logSuccess = false})) return 1;
    reportMissingDatabases(*missing);

    auto findings = site_check::findSourceProblems(source);
    if (findings && targetExists && !site_check::findTargetProblems(source, target, *findings))
        findings.reset();
    if (!findings) {
        writeLog(site_check::kIncompleteLine);
        return 1;
    }
    const std::optional<bool> unfinished =
        targetExists ? unfinished_run::isRecorded(target, kTargetDatabase) : false;
    if (!unfinished) {
        writeLog(site_check::kIncompleteLine);
        return 1;
    }
    if (*unfinished)
        writeLog(
            "Target check: recordserver holds an unfinished migration of an interrupted run: "
            "running migrator again will undo it first.");
    if (!findings->empty()) {
        for (const std::string& finding : *findings) writeLog(finding);
        writeLog(
            "The site cannot be migrated as it stands: resolve the findings above and run "
            "migrator-check again.");
        return 1;
    }
    const auto summary = site_check::summarizeMigration(source.connection());
    if (!summary) {
        writeLog(site_check::kIncompleteLine);
        return 1;
    }
    for (const std::string& line : site_check::summaryLines(*summary)) writeLog(line);
    return 0;
}

}  // namespace

int programMain(const std::vector<std::string>& arguments) {
    if (const auto answered = answerInformationOption(arguments, "migrator-check", kCheckUsage))
        return *answered;
    if (!arguments.empty()) {
        std::fputs(kCheckUsage, stderr);
        return 2;
    }
    return checkSite();
}
