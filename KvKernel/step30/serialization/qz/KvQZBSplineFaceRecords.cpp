// The B-spline face records: the B-spline data of the stream and the surface built from it.
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgBaseTypeReaders.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZFaceRecords.h"

#include <cmath>

namespace {

// Format versions from which the knot schemes and weights, and the closure bits, are stored.
constexpr std::uint32_t kVersionKnotsAndWeights = 3098;
constexpr std::uint32_t kVersionClosureBits = 5096;
// The pole array's limit; a quantised correction holds at most 32 bits.
constexpr std::uint64_t kMaxPoleCount = 0xAAAAAAAu;
constexpr std::uint32_t kMaxCorrectionWidth = 32;
// Widths from which knots and weights are PRC Doubles.
constexpr std::uint32_t kFirstDoubleKnotWidth = 31;
constexpr std::uint32_t kDoubleWeightWidth = 31;

bool Fail(KvQZDeserialization& qz) {
    return KV_READ_FAIL(*qz.GetDeserialization());
}

// The multiplicity field width for a degree; 0 for degree 31, which has none.
std::uint32_t MultiplicityWidth(std::uint32_t degree) {
    // The width is enough for a multiplicity as large as the order: degree 2 has order 3 and takes
    // 2 bits (up to 3), degree 3 has order 4 and takes 3 bits (up to 7).
    const std::uint32_t order = degree + 1;
    if (order < 4)
        return 2;
    if (order < 8)
        return 3;
    if (order < 16)
        return 4;
    if (order < 32)
        return 5;
    return 0;
}

// A u16 count of distinct knots (at least two), then the multiplicities, each a repeat bit or its value.
bool ReadMultiplicities(KvQZDeserialization& qz, std::uint32_t degree, KvgArrayOfUInt& out) {
    const std::uint32_t width = MultiplicityWidth(degree);
    if (width == 0)
        return Fail(qz);
    std::uint32_t count = 0;
    if (!qz.ReadUnsignedBits(16, count))
        return false;
    // Two knots are the least that the later code can work with: the uniform knots divide by count
    // - 1. The stream is checked before the array is reserved, at one bit per knot, the size of a
    // lone repeat bit.
    if (count < 2 || !qz.GetDeserialization()->CheckCount(count, 1))
        return Fail(qz);
    out.Clear();
    out.Reserve(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        std::uint8_t repeat = 0;
        if (!qz.ReadBoolean(repeat))
            return false;
        std::uint32_t value = 0;
        // A set bit takes over the previous multiplicity without further bits, so the first knot
        // has nothing to repeat and fails.
        if (repeat) {
            if (k == 0)
                return Fail(qz);
            value = out[int(k - 1)];
        } else if (!qz.ReadUnsignedBits(width, value)) {
            return false;
        }
        out.Append(value);
    }
    return true;
}

// Sum of the multiplicities less the order: the pole count of the direction, 0 when it does not fit.
std::uint64_t PoleCount(const KvgArrayOfUInt& multiplicities, std::uint32_t degree) {
    std::uint64_t sum = 0;
    for (std::uint32_t m : multiplicities)
        sum += m;
    // Multiplicities 4, 1, 4 at degree 3 give 9 - 4 = 5 poles. The comparison comes first because
    // the unsigned subtraction would otherwise wrap to a huge count.
    return sum > std::uint64_t(degree) + 1 ? sum - degree - 1 : 0;
}

// One stored knot value or span: quantised with the direction's quantum up to width 30, else a PRC Double.
bool ReadKnotValue(KvQZDeserialization& qz, std::uint32_t width, const double& quantum, double& out) {
    // The stored width is one less than the number of bits, so width 30 means 31 bits.
    if (width < kFirstDoubleKnotWidth)
        return qz.ReadQuantisedDouble(width + 1, &quantum, out);
    return qz.ReadDouble(out);
}

// The knot scheme of one direction over its uniform start values.
bool ReadKnotScheme(KvQZDeserialization& qz, KvgArrayOfDouble& knots, double& quantum) {
    // Expects knots to hold the uniform values from 0 to 1 already and changes just what the
    // stream overrides. Up to three bits choose the scheme: 1 keeps the uniform knots, 0 1 reads
    // interior steps, 0 0 1 reads the two end spans, and 0 0 0 keeps the uniform knots too.
    const std::uint32_t n = knots.GetCount();
    std::uint8_t bit = 0;
    if (!qz.ReadBoolean(bit))
        return false;
    if (bit)
        return true;
    std::uint8_t increments = 0;
    if (!qz.ReadBoolean(increments))
        return false;
    std::uint32_t width = 0;
    if (increments) {
        if (!qz.ReadUnsignedBits(6, width))
            return false;
        // Width 10 gives a quantum of 2^-9, or 1/512. For wider fields the values are Doubles and
        // quantum stays as it was.
        if (width < kFirstDoubleKnotWidth)
            quantum = std::ldexp(1.0, 1 - int(width));
        // Just the interior knots are rebuilt, each from the one before it, so the order matters;
        // the first stays 0 and the last 1. With n = 4 two steps are read: 0.2 and 0.5 give the
        // knots 0, 0.2, 0.7, 1.
        for (std::uint32_t k = 1; k + 1 < n; ++k) {
            double step = 0.0;
            if (!ReadKnotValue(qz, width, quantum, step))
                return false;
            knots[int(k)] = knots[int(k - 1)] + step;
        }
        return true;
    }
    std::uint8_t endSpans = 0;
    if (!qz.ReadBoolean(endSpans))
        return false;
    if (!endSpans)
        return true;
    if (!qz.ReadUnsignedBits(6, width))
        return false;
    if (width < kFirstDoubleKnotWidth)
        quantum = std::ldexp(1.0, 1 - int(width));
    // The end spans are stored in units of the uniform spacing 1 / (n - 1); the interior knots
    // stay uniform.
    const double span = double(n - 1);
    double first = 0.0;
    if (!ReadKnotValue(qz, width, quantum, first))
        return false;
    // A value of zero or less stands for itself plus 1, so 0 is the uniform span and -0.25 is 0.75
    // of it. With n = 5 and a span of 0.5 the first knot becomes 0.25 - 0.5 / 4 = 0.125.
    if (first <= 0.0)
        first += 1.0;
    knots[0] = knots[1] - first / span;
    double last = 0.0;
    if (!ReadKnotValue(qz, width, quantum, last))
        return false;
    if (last <= 0.0)
        last += 1.0;
    // The last knot is not tied to 1: with n = 5 a span of 2 puts it at 0.75 + 2 / 4 = 1.25.
    knots[int(n - 1)] = knots[int(n - 2)] + last / span;
    return true;
}

void SetUniformKnots(std::uint32_t n, KvgArrayOfDouble& knots) {
    knots.Clear();
    knots.Reserve(n);
    // Needs n of at least 2, which ReadMultiplicities ensures. For n = 5 the values are 0, 0.25,
    // 0.5, 0.75 and 1.
    for (std::uint32_t k = 0; k < n; ++k)
        knots.Append(double(k) / double(n - 1));
}

KvgVector3d Normalized(const KvgVector3d& v) {
    KvgVector3d out;
    const KvgVector3d zero;
    NormalizeVector3d(v, out, &zero, 1e-24);
    return out;
}

} // namespace

bool KvQZBSplineSurface::IsIso() const {
    return false;
}

bool KvQZBSplineSurface::BuildSurface(KvFace* face) {
    KvgBSplineSurface* surface = nullptr;
    // An empty weight array means a surface that is not rational, which is passed on as a null
    // pointer.
    const KvgArrayOfDouble* rational = weights.GetCount() ? &weights : nullptr;
    const KvStatus made = KvgBSplineSurface::Create(poles, rational, uKnots, vKnots, uMultiplicities, vMultiplicities,
                                                    uDegree, vDegree, nullptr, nullptr, &surface);
    // What the factory made with a failing status is released here too.
    const KvHandleT<KvgBSplineSurface> held(surface);
    if (made != 0 || !surface)
        return false;
    face->SetSurface(surface);
    return true;
}

// Reads the B-spline data alone and leaves the body, face and orientation untouched. Poles come
// first as corrections to predictions from their neighbours, then knots and weights as far as the
// format has them, and the closure is applied last.
bool KvQZBSplineSurface::Read(KvQZDeserialization& qz, KvQZBrepDataReader*, KvFace*, std::uint8_t&) {
    KvDeserialization& reader = *qz.GetDeserialization();
    const std::uint32_t format = qz.GetFormatVersion();
    if (!qz.ReadUnsignedBits(5, uDegree) || !qz.ReadUnsignedBits(5, vDegree))
        return false;
    if (!ReadMultiplicities(qz, uDegree, uMultiplicities) || !ReadMultiplicities(qz, vDegree, vMultiplicities))
        return false;
    if (format >= kVersionClosureBits && (!qz.ReadBoolean(closedU) || !qz.ReadBoolean(closedV)))
        return false;
    std::uint32_t borderWidth = 0;
    std::uint32_t interiorWidth = 0;
    if (!qz.ReadUnsignedBits(20, borderWidth) || !qz.ReadUnsignedBits(20, interiorWidth))
        return false;
    // Both fields hold the width less one, so 31 is the largest value accepted. A 20-bit field
    // cannot make the addition wrap.
    if (borderWidth + 1 > kMaxCorrectionWidth || interiorWidth + 1 > kMaxCorrectionWidth)
        return Fail(qz);

    // The counts come from the file: refuse what the array cannot hold or the stream cannot still carry (two
    // bits per interior pole, three corrections per border pole).
    const std::uint64_t countU = PoleCount(uMultiplicities, uDegree);
    const std::uint64_t countV = PoleCount(vMultiplicities, vDegree);
    if (countU == 0 || countV == 0 || countU > kMaxPoleCount || countV > kMaxPoleCount ||
        countU * countV > kMaxPoleCount)
        return Fail(qz);
    // The border is the first row and the first column without their shared corner. For 4 by 5
    // poles that is 7, which leaves 12 interior ones; with a border width field of 9 the stream
    // must still hold 12 * 2 + 7 * 3 * 10 = 234 bits.
    const std::uint64_t border = countU + countV - 2;
    const std::uint64_t interior = (countU - 1) * (countV - 1);
    if (!reader.CheckCount(interior * 2 + border * 3 * (borderWidth + 1), 1))
        return false;
    nPolesU = std::uint32_t(countU);
    nPolesV = std::uint32_t(countV);
    poles.Clear();
    poles.Resize(nPolesU * nPolesV);

    const double quantum = *GetQZTolerance() / 5.0;
    // Poles lie row by row with v running fastest: with 5 poles in v, pole (2, 3) is at index 13.
    // The references point into the array, which must not be resized while they are in use.
    const auto at = [this](std::uint32_t i, std::uint32_t j) -> KvgVector3d& { return poles[int(i * nPolesV + j)]; };
    if (!ReadVector3d(reader, at(0, 0)))
        return false;
    KvgVector3d step;
    // The first pole is stored in full. Each further border pole is a step from the decoded pole
    // before it, so the first row and column have to be decoded in order, ahead of the interior.
    for (std::uint32_t j = 1; j < nPolesV; ++j) {
        if (!qz.ReadQuantisedTriple(borderWidth + 1, &quantum, step))
            return false;
        at(0, j) = at(0, j - 1) + step;
    }
    for (std::uint32_t i = 1; i < nPolesU; ++i) {
        if (!qz.ReadQuantisedTriple(borderWidth + 1, &quantum, step))
            return false;
        at(i, 0) = at(i - 1, 0) + step;
    }
    const std::uint32_t width = interiorWidth + 1;
    for (std::uint32_t i = 1; i < nPolesU; ++i) {
        for (std::uint32_t j = 1; j < nPolesV; ++j) {
            const KvgVector3d& corner = at(i - 1, j - 1);
            const KvgVector3d a = at(i, j - 1) - corner;
            const KvgVector3d b = at(i - 1, j) - corner;
            // A local frame from the three decoded neighbours: u along the step in the first
            // index, n normal to the plane of both steps, v in that plane and perpendicular to u.
            // Steps (1, 0, 0) and (0, 2, 0) give n = (0, 0, 1) and v = (0, 1, 0).
            const KvgVector3d u = Normalized(a);
            const KvgVector3d n = Normalized(a.Cross(b));
            const KvgVector3d v = Normalized(n.Cross(u));
            // The prediction completes the parallelogram: the corner (0, 0, 0) with neighbours (1,
            // 0, 0) and (0, 2, 0) predicts (1, 2, 0).
            KvgVector3d pole = at(i - 1, j) + at(i, j - 1) - corner;
            std::uint32_t code = 0;
            if (!qz.ReadUnsignedBits(2, code))
                return false;
            double s = 0.0;
            double t = 0.0;
            // The code tells how many corrections follow: 0 none, the prediction stands; 1 one
            // along the normal; 2 two within the plane; 3 a full triple in model axes, independent
            // of the local frame.
            switch (code) {
            case 1:
                if (!qz.ReadQuantisedDouble(width, &quantum, s))
                    return false;
                pole = pole + s * n;
                break;
            case 2:
                if (!qz.ReadQuantisedDouble(width, &quantum, s) || !qz.ReadQuantisedDouble(width, &quantum, t))
                    return false;
                pole = pole + s * u + t * v;
                break;
            case 3:
                if (!qz.ReadQuantisedTriple(width, &quantum, step))
                    return false;
                pole = pole + step;
                break;
            default:
                break;
            }
            // Has to be stored before the next pole is read, whose prediction uses it.
            at(i, j) = pole;
        }
    }

    // Must come before the knot schemes, which modify these values. A format without stored knots
    // and weights ends the read with the uniform knots and no weights.
    SetUniformKnots(uMultiplicities.GetCount(), uKnots);
    SetUniformKnots(vMultiplicities.GetCount(), vKnots);
    weights.Clear();
    if (format < kVersionKnotsAndWeights)
        return true;
    if (!ReadKnotScheme(qz, uKnots, uKnotQuantum) || !ReadKnotScheme(qz, vKnots, vKnotQuantum))
        return false;
    std::uint8_t rational = 0;
    if (!qz.ReadBoolean(rational))
        return false;
    if (rational) {
        std::uint32_t weightWidth = 0;
        if (!qz.ReadUnsignedBits(6, weightWidth))
            return false;
        // The 6-bit field could hold up to 63: below 31 the weights are quantised, 31 means
        // Doubles, and anything above is refused.
        if (weightWidth > kDoubleWeightWidth)
            return Fail(qz);
        const std::uint32_t count = nPolesU * nPolesV;
        // A quantised weight takes its width; a PRC Double at least a bit.
        if (!reader.CheckCount(count, weightWidth < kDoubleWeightWidth ? weightWidth + 1 : 1))
            return false;
        weights.Resize(count);
        // Unlike the knot quantum, which follows from the width, the weight quantum is itself
        // stored, ahead of the weights and just when they are quantised.
        if (weightWidth < kDoubleWeightWidth && !qz.ReadDouble(weightQuantum))
            return false;
        for (std::uint32_t k = 0; k < count; ++k) {
            const bool read = weightWidth < kDoubleWeightWidth
                                  ? qz.ReadQuantisedDouble(weightWidth + 1, &weightQuantum, weights[int(k)])
                                  : qz.ReadDouble(weights[int(k)]);
            if (!read)
                return false;
        }
    }
    // The closure waits until all poles are decoded, because changing one earlier would shift the
    // predictions made from it. Copying the first row or column over the last makes the seam match
    // exactly. When both directions are closed, the second copy also carries the already closed
    // first row over, so all four corner poles become equal.
    if (format >= kVersionClosureBits) {
        if (closedV)
            for (std::uint32_t i = 0; i < nPolesU; ++i)
                at(i, nPolesV - 1) = at(i, 0);
        if (closedU)
            for (std::uint32_t j = 0; j < nPolesV; ++j)
                at(nPolesU - 1, j) = at(0, j);
    }
    return true;
}

bool KvQZAnaBSplineSurface::Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                                 std::uint8_t& orientation) {
    // The common face data stands before the B-spline data in the stream, and a failure in it
    // stops the read there.
    return KvQZFace::Read(qz, body, face, orientation) && KvQZBSplineSurface::Read(qz, body, face, orientation);
}
