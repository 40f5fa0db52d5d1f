// migrator <mode> <basePath>: moves the older release's configuration into the
// newer release's databases. Only this entry turns outcomes into exit codes.
#include "app/options.hpp"
#include "app/run.hpp"
#include "platform/entry.hpp"

int programMain(const std::vector<std::string>& arguments) {
    if (const auto answered = answerInformationOption(arguments, "migrator", kMigratorUsage))
        return *answered;
    return runMigration(arguments);
}
