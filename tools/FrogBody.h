// The body part of our species documents: the flaps of the head and chest,
// the hips and the four limbs pinned to the rig (FrogRig.h), the eyes, the
// spots, the feet with their toes and the ribbit, as FrogLook.h lays the
// pictures out in each species' texture sheet.
#pragma once

#include <string>

class CXmlNode;
namespace froglook
{
struct CSpecies;
}

// The species of that document name, or null.
const froglook::CSpecies* FindFrogSpecies(const std::string& name);
// Appends "body" and "sound" to a species document's root.
void AddFrogBody(CXmlNode& root, const froglook::CSpecies& species);
// Writes the species document "<dataDir>/species/<name>.xml": the rig and,
// for one of our species, its body. False when it cannot be written.
bool WriteSpeciesDocument(const std::string& dataDir, const std::string& name);
