// --help and --version of migrator and migrator-check.
#include "app/options.hpp"

#include <cstdio>

// Printed verbatim by --help. The 11 characters it names match kCutFromBasePath in run.cpp, and
// its exit codes match RunOutcome::exitCode, so a change to either belongs here too.
const char* const kMigratorUsage =
    R"(Usage: migrator <mode> <basePath>
       migrator --help | --version

Moves the configuration of the older release (database lumencourtvault) into
the newer release's databases recordserver and newlcv, on the local PostgreSQL
server (PGHOST and PGPORT choose another socket or port).

  <mode>      exactly "Client": only the client's monitor layouts are migrated;
              anything else: the whole server migration, then the layouts.
  <basePath>  the storage path, written whole as the default storage location.
              Without its last 11 characters it is the base folder of the log,
              <base>/Log/detail/DB_Migration_Log.txt, so it must be longer than
              11 characters.

The run starts only when the dump file LCVDBDump.dat exists in the working
folder (it is not read).

Exit codes:
  0  the migration finished; also when LCVDBDump.dat is missing (nothing done)
  1  too few arguments, a base path of 11 characters or fewer, a failed
     connection, a site the check refuses, a failed migration step (the target
     is emptied again) or a failed layout migration (its layouts are removed)
)";

// Its exit codes follow what check_main.cpp returns: 0 for a site that can be migrated, 1 for
// findings or a failed read, 2 for an argument it does not know.
const char* const kCheckUsage =
    R"(Usage: migrator-check
       migrator-check --help | --version

Checks, days before the upgrade window, whether the site can be migrated, and
changes nothing. Reads the older release's database lumencourtvault and, once
the newer release is installed, its database recordserver, on the local
PostgreSQL server (PGHOST and PGPORT choose another socket or port).

Prints one line per finding, or, for a site that can be migrated, what the
migration would take: cameras, devices to be created, layouts, and the camera
names that will be changed. A database of the newer release that does not
exist yet is named, and its checks are skipped.

Exit codes:
  0  the site can be migrated
  1  findings, or a database could not be read
  2  an argument other than --help or --version
)";

std::optional<int> answerInformationOption(const std::vector<std::string>& arguments,
                                           const char* programName, const char* usage) {
    // Only a lone argument is an information option: "--help" with anything beside it returns
    // nothing here, and the caller handles the arguments itself (migrator-check then prints its
    // usage to standard error and returns 2).
    if (arguments.size() != 1) return std::nullopt;
    if (arguments[0] == "--help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (arguments[0] == "--version") {
        // Goes to standard output as the program name, a space and the version, with exit code 0
        // and no other effect.
        std::printf("%s %s\n", programName, MIGRATOR_VERSION);
        return 0;
    }
    // Any other single argument is left to the caller: migrator reports too few parameters and
    // exits 1, migrator-check prints its usage and exits 2.
    return std::nullopt;
}
