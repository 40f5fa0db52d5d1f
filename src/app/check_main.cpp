// migrator-check: the site check on its own, for the days before the upgrade
// window. No arguments; it reads the same fixed databases as migrator, prints
// every finding or, for a site that can be migrated, what the migration would
// take, and changes nothing. Exit 0 when the site can be migrated, else 1.
// A migration left unfinished by an interrupted run is named, not refused.
#include "common/log.hpp"
#include "migration/site_check.hpp"
#include "migration/site_summary.hpp"
#include "migration/unfinished_run.hpp"

int main() {
    site_check::SourceReader source;
    db::DbConnection target;
    if (!source.open("lumencourtvault") || !target.connect("recordserver", {.logSuccess = false}))
        return 1;

    const auto findings = site_check::findProblems(source, target);
    if (!findings) {
        writeLog(site_check::kIncompleteLine);
        return 1;
    }
    if (unfinished_run::isRecorded(target, "recordserver").value_or(false))
        writeLog("Target check: recordserver holds an unfinished migration of an interrupted run: "
                 "running migrator again will undo it first.");
    if (!findings->empty()) {
        for (const std::string& finding : *findings) writeLog(finding);
        writeLog("The site cannot be migrated as it stands: resolve the findings above and run "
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
