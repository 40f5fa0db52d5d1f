// The server chain, as a table: number, name, operation.
#include "app/chain.hpp"

#include "app/migrator.hpp"

namespace {
using M = Migrator;
using P = const std::string&;

constexpr ChainStep kServerChain[] = {
    {13, "MotionDetectionPoint copy", [](M& m, P) { return m.migrateTable("MotionDetectionPoint", 6); }},
    {21, "SystemOutputPin copy", [](M& m, P) { return m.migrateTable("SystemOutputPin", 6); }},
};
}  // namespace

std::span<const ChainStep> serverChain() { return kServerChain; }

bool runServerChain(Migrator& migrator, const std::string& storagePath) {
    for (const ChainStep& step : serverChain())
        if (!step.run(migrator, storagePath)) return false;
    return true;
}
