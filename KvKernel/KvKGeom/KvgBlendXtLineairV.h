// The blend tube with angular v: a rolling-ball blend whose v runs plainly over [0, 2 pi].
#pragma once

#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// No fields of its own. Made from a blend read with the linear-in-v mark.
class KvgBlendXtLineairV : public KvgBlendXt {
    KVG_CLASS_ID(KvgBlendXt, 15043)

public:
    KvgBlendXtLineairV();
    // Shares the source's definition; u maps plainly over the source's u domain, v plainly over [0, 2 pi].
    explicit KvgBlendXtLineairV(const KvgBlendXt& source);
    ~KvgBlendXtLineairV() override;
};
