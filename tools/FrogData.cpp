// Writing the species document and both forms of the move table; see FrogData.h.
#include "FrogData.h"

#include "FrogBody.h"
#include "FrogRig.h"
#include "MoveTableBuilder.h"

#include <cerrno>
#include <sys/stat.h>

namespace
{
bool MakeDirectory(const std::string& path)
{
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}
} // namespace

bool GenerateFrogData(const std::string& dataDir, const std::string& species)
{
    if (!MakeDirectory(dataDir) || !MakeDirectory(dataDir + "/species"))
        return false;
    const std::string speciesPath = dataDir + "/species/" + species + ".xml";
    if (!WriteSpeciesDocument(dataDir, species))
        return false;

    // The document lookup takes a path that exists as it stands.
    CRefPtr<CSkeleton> rig = CSkeleton::Create(speciesPath);
    if (rig->GetFootCount() != CPose::kFeet)
        return false;
    CMoveTableBuilder builder(*rig);
    const CMoveMap::Table table = builder.Build();
    if (table.empty() || table.size() >= CMoveMap::kMaxEntries)
        return false;
    return CMoveMap::WriteBinary(table, dataDir + "/movemap.mvm") &&
           CMoveMap::WriteDocument(table, dataDir + "/movemap.xml");
}
