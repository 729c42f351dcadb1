#include "KvKernel/KvKGeom/KvgCurveNodeList.h"

#include "KvKernel/base/KvgArrays.h"

KvStatus CCurveNode::Evaluate(const KvgCurve&, const double*) {
    return evaluated ? kKvOk : kKvUndefinedFct;
}

KvStatus CCurveNode::Link(CCurveNode* other, int mode) {
    if (mode == 0) {
        other->previous = previous;
        other->next = this;
        if (previous)
            previous->next = other;
        previous = other;
        return kKvOk;
    }
    if (mode == 1) {
        other->next = next;
        other->previous = this;
        if (next)
            next->previous = other;
        next = other;
        return kKvOk;
    }
    return kKvSevere;
}

namespace {
// 1 + the index of the highest set bit among bits 0 to 18; 1 when none is set.
int Depth(std::uint32_t code) {
    for (int bit = 18; bit >= 0; --bit)
        if (code & (1u << bit))
            return bit + 1;
    return 1;
}
} // namespace

KvStatus CCurveNode::SetLevelBetween(const CCurveNode* left, const CCurveNode* right) {
    const std::uint32_t l = left->levelCode;
    const std::uint32_t r = right->levelCode;
    const int dl = Depth(l);
    const int dr = Depth(r);
    if (l == 0 && r == 0)
        levelCode = 1;
    else if (dr > dl)
        levelCode = 2 * r;
    else if (dr == dl)
        levelCode = r < l ? 3 : 2;
    else
        levelCode = 2 * l + 1;
    return kKvOk;
}

KvStatus CCurveNode::GetSpanPoles(const double*, const KvgCurve&, KvgArrayOfVector3d&) {
    return kKvUndefinedFct;
}

KvStatus BuildCurveNodeList(const KvgCurve&, const double[2], const double*, bool, KvgBSplineCurve** bspline,
                            CCurveNode**) {
    if (bspline)
        *bspline = nullptr;
    return kKvUndefinedFct;
}

void FreeCurveNodeList(CCurveNode* head) {
    while (head) {
        CCurveNode* next = head->next;
        delete head;
        head = next;
    }
}

KvStatus BuildBSplineFromCurveNodes(CCurveNode*, const double*, const KvgCurve&, KvgBSplineCurve** out) {
    *out = nullptr;
    return kKvUndefinedFct;
}
