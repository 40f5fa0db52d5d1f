// CleanupJobSchedule step: every camera with schedules in the target but no
// cleanup job gets one on its newest schedule, carrying the settings of its
// source job where it had one. Relies on the Schedule step having written the
// target's schedules.
#include <map>
#include <string>

#include "common/log.hpp"
#include "steps/migrator.hpp"

namespace {

// Per target camera without a job: its newest schedule ID and its camera ID.
constexpr const char* kCamerasWithoutJob =
    "SELECT MAX(\"ID\"), \"CameraID\" FROM \"Schedule\"\t\t"
    "WHERE \"CameraID\" NOT IN (SELECT \"CameraID\" FROM \"Schedule\"\t\t"
    "INNER JOIN \"CleanupJobSchedule\" ON \"Schedule\".\"ID\" = "
    "\"CleanupJobSchedule\".\"ScheduleID\")\t\t"
    "GROUP BY \"CameraID\";";

// The source jobs, the largest "OlderThan" first within each camera.
constexpr const char* kSourceJobs =
    "SELECT \"ScheduleID\", \"OlderThan\", \"CleanupType\", \"CameraID\" "
    "FROM \"CleanupJobSchedule\"\t\t"
    "INNER JOIN \"Schedule\" ON \"CleanupJobSchedule\".\"ScheduleID\" = \"Schedule\".\"ID\"\t\t"
    "ORDER BY \"CameraID\" ASC, \"OlderThan\" DESC;";

}  // namespace

bool Migrator::migrateCleanupJobSchedules() {
    writeLog("Begin to migrate table: ", "CleanupJobSchedule", 0);

    db::ResultTable cameras;
    if (!target->exec(kCamerasWithoutJob, &cameras)) return false;
    db::ResultTable sourceJobs;
    if (!source->exec(kSourceJobs, &sourceJobs)) return false;

    // The first job of each camera is the one with the largest "OlderThan".
    std::map<std::string, int> jobRowByCamera;
    for (int i = 0; i < sourceJobs.rowCount(); ++i)
        jobRowByCamera.try_emplace(sourceJobs.text(i, 3), i);

    db::ResultTable jobs;
    for (int i = 0; i < cameras.rowCount(); ++i) {
        const char* scheduleId = cameras.getValue(i, 0);
        const auto found = jobRowByCamera.find(cameras.text(i, 1));
        if (found == jobRowByCamera.end()) {
            jobs.appendRow({scheduleId, "FALSE", "30", "30", "30", "30", "0"});
            continue;
        }
        const char* olderThan = sourceJobs.getValue(found->second, 1);
        jobs.appendRow({scheduleId, "TRUE", olderThan, olderThan, olderThan, olderThan,
                        sourceJobs.getValue(found->second, 2)});
    }

    if (!copyRows(jobs, "CleanupJobSchedule", 7, false, "")) return false;
    writeLog("Finished migrating table: ", "CleanupJobSchedule", 0);
    return true;
}
