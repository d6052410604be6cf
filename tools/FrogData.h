// Generates our frog's computed data into a data directory: the species
// document "species/<name>.xml", and the move table as "movemap.mvm" and as
// the "movemap" document ("movemap.xml").
#pragma once

#include <string>

// True when every file was written. The table is computed with the rig read
// back from the species document just written, exactly as the game reads it.
bool GenerateFrogData(const std::string& dataDir, const std::string& species);
