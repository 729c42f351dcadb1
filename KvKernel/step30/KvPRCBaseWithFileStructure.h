// Origin record of a merged graphics entry: the entity's PRC base as read from one file structure, and that
// structure's id.
#pragma once

#include "KvKernel/step30/KvPRCBase.h"
#include "KvKernel/step30/KvUniqueId.h"

class KvPRCBaseWithFileStructure : public KvPRCBase {
public:
    KvPRCBaseWithFileStructure() noexcept = default;
    KvPRCBaseWithFileStructure(const KvPRCBaseWithFileStructure& other) = default;
    // The PRC base part by KvPRCBase assignment, then the id.
    KvPRCBaseWithFileStructure& operator=(const KvPRCBaseWithFileStructure& other);
    ~KvPRCBaseWithFileStructure() override;

    const KvUniqueId& GetFileStructureId() const { return m_fileStructureId; }
    void SetFileStructureId(const KvUniqueId& id) { m_fileStructureId = id; }

private:
    KvUniqueId m_fileStructureId;
};
