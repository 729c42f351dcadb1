/*
 * Matches pictures by content with the PRC base ignored, so the same image under another base
 * reuses its entry.
 */
#include "KvKernel/step30/KvPictures.h"

KvPictures::~KvPictures() = default;

std::int32_t KvPictures::FindOrAdd(KvPicture* picture, const KvUniqueId* fileStructureId) {
    return m_table.FindOrAdd(picture, fileStructureId,
                             [picture](const KvPicture& entry) { return entry.IsSame(*picture, true); });
}
