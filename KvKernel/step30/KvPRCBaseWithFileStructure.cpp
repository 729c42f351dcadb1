/*
 * Assigns the base part, which also clears cyclic references to the target, then the
 * file-structure id.
 */
#include "KvKernel/step30/KvPRCBaseWithFileStructure.h"

KvPRCBaseWithFileStructure& KvPRCBaseWithFileStructure::operator=(const KvPRCBaseWithFileStructure& other) {
    if (this != &other) {
        KvPRCBase::operator=(other);
        m_fileStructureId = other.m_fileStructureId;
    }
    return *this;
}

KvPRCBaseWithFileStructure::~KvPRCBaseWithFileStructure() = default;
