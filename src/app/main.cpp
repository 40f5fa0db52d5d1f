// migrator <mode> <basePath>: moves the older release's configuration into the
// newer release's databases. Only this entry turns outcomes into exit codes.
#include "app/run.hpp"

int main(int argc, char** argv) {
    return runMigration(std::vector<std::string>(argv + 1, argv + argc));
}
