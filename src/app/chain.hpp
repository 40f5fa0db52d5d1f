// The server chain: the fixed list of migration steps, run in order until the
// first one fails. Later steps read what earlier ones wrote into the target.
#pragma once

#include <span>
#include <string>

class Migrator;
class RunReport;

struct ChainStep {
    int number;
    const char* name;
    const char* table;
    bool (*run)(Migrator& migrator, const std::string& storagePath);
};

std::span<const ChainStep> serverChain();

// Runs every step in order, each recorded in `report`; false at the first
// step that fails. From the second step on, the source is read in one
// read-only transaction (db/read_snapshot.hpp), left open for the layouts.
bool runServerChain(Migrator& migrator, const std::string& storagePath, RunReport& report);
