#include "KvKernel/KvKGeom/KvgBlendXtLineairV.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"

#include <cmath>

KvgBlendXtLineairV::KvgBlendXtLineairV() = default;

KvgBlendXtLineairV::KvgBlendXtLineairV(const KvgBlendXt& source) : KvgBlendXt(source) {
    KvgBox2d domain;
    if (source.GetDomain(domain) != kKvOk)
        return;
    const KvgParam1d u(domain.GetURange(), 1.0, 0.0);
    const KvgParam1d v(KvgInterval(0.0, 2.0 * M_PI), 1.0, 0.0);
    static_cast<void>(GetParam2d().SetParams(u, v));
}

KvgBlendXtLineairV::~KvgBlendXtLineairV() = default;
