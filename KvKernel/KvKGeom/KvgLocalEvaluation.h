// How a local surface evaluation takes its derivatives: the side of a seam or knot line in u and in v, whether the
// mixed partials may be left out, and whether a point outside the domain is evaluated as it stands.
#pragma once

struct KvgLocalEvaluation {
    // Which side of a seam or knot line the derivatives are taken from, in u and in v (true unless a caller walks
    // across one).
    bool sideU = true;
    bool sideV = true;
    // The mixed partials may be left out.
    bool skipMixed = false;
    // A point outside the domain is evaluated as it stands.
    bool extrapolate = false;

    // The default sides, extrapolating or not.
    static KvgLocalEvaluation Extrapolating(bool extrapolate) {
        return KvgLocalEvaluation().WithExtrapolation(extrapolate);
    }
    // The given sides, not extrapolating.
    static KvgLocalEvaluation Sides(bool sideU, bool sideV) {
        KvgLocalEvaluation how;
        how.sideU = sideU;
        how.sideV = sideV;
        return how;
    }
    KvgLocalEvaluation WithExtrapolation(bool extrapolate) const {
        KvgLocalEvaluation how = *this;
        how.extrapolate = extrapolate;
        return how;
    }
    KvgLocalEvaluation SkippingMixed(bool skip) const {
        KvgLocalEvaluation how = *this;
        how.skipMixed = skip;
        return how;
    }
};
