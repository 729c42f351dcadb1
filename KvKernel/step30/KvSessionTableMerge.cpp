/*
 * Copies just the PRC base part of the source, then sets the file structure id.
 */
#include "KvKernel/step30/KvSessionTableMerge.h"

void FillOrigin(const KvPRCBase& source, const KvUniqueId& fileStructureId, KvPRCBaseWithFileStructure& origin) {
    static_cast<KvPRCBase&>(origin) = source;
    origin.SetFileStructureId(fileStructureId);
}
