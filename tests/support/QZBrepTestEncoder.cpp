/*
 * Writes the fields of a compressed B-rep stream into a PrcTestWriter, so the order of the calls
 * is the order of the bits. Small writers for unsigned, signed and quantised fields carry the
 * larger ones for vectors, record kinds, curve records, B-spline data and faces. The writer is the
 * one state they share: nothing here counts vertices or edges, so the caller supplies indexes,
 * widths and the sequence of a body. A value that does not fit its field throws, and bits written
 * before it stay in the writer.
 */
#include "tests/support/QZBrepTestEncoder.h"

#include <cmath>
#include <stdexcept>

// A character other than '1' writes a 0 bit, so a space is not skipped: "10 1" gives the bits 1,
// 0, 0, 1.
std::vector<std::uint8_t> QZTestHandBits(const std::string& bits) {
    PrcTestWriter writer;
    for (char c : bits)
        writer.WriteBoolean(c == '1');
    return writer.Finish();
}

// Bit i is in byte i / 8 at shift 7 - i % 8, so bit 10 is read from byte 1 with shift 5. The end
// may be at most 8 * bytes.size(); from >= to gives an empty string.
std::string QZTestBitString(const std::vector<std::uint8_t>& bytes, std::uint64_t from, std::uint64_t to) {
    std::string bits;
    for (std::uint64_t i = from; i < to; ++i)
        bits += ((bytes[i / 8] >> (7 - i % 8)) & 1u) ? '1' : '0';
    return bits;
}

void PutQZUnsigned(PrcTestWriter& out, std::uint32_t value, std::uint32_t width) {
    // Checked before the first bit goes out. In 3 bits 7 passes, while 8 leaves 8 >> 3 = 1 and
    // throws. Width 0 takes only the value 0 and writes nothing.
    if (width > 32 || (width < 32 && (std::uint64_t(value) >> width) != 0))
        throw std::runtime_error("value too wide for its field");
    // The test comes before the decrement, so the body sees width - 1 down to 0 and the unsigned
    // counter does not wrap inside it. The value 5 in 4 bits gives 0101.
    for (std::uint32_t i = width; i-- > 0;)
        out.WriteBoolean(((value >> i) & 1u) != 0);
}

// The 5-bit prefix holds at most 31, so a width of 32 throws before a bit is written.
void PutQZWidthPrefixed(PrcTestWriter& out, std::uint32_t value, std::uint32_t width) {
    PutQZUnsigned(out, width, 5);
    PutQZUnsigned(out, value, width);
}

void PutQZWidthPrefixed(PrcTestWriter& out, std::uint32_t value) {
    std::uint32_t width = 0;
    // Counts the shifts until nothing is left: 5 needs 3 bits and is written as 00011 101. Values
    // from 2^31 on need 32 bits, which the prefix refuses.
    while (width < 32 && (std::uint64_t(value) >> width) != 0)
        ++width;
    PutQZWidthPrefixed(out, value, width);
}

void PutQZSignMagnitude(PrcTestWriter& out, bool negative, std::uint32_t magnitude, std::uint32_t width) {
    // Tested before the sign goes out, because width - 1 would wrap for a width of 0.
    if (width == 0)
        throw std::runtime_error("a signed field has a sign bit");
    out.WriteBoolean(negative);
    PutQZUnsigned(out, magnitude, width - 1);
}

void PutQZQuantised(PrcTestWriter& out, double value, double quantum, std::uint32_t width) {
    // Rounding the magnitude makes both signs round alike, halves away from zero: -0.026 with
    // quantum 0.01 becomes 3 steps with the sign set, 1011 in 4 bits. The quantum must not be
    // zero.
    const double steps = std::round(std::fabs(value) / quantum);
    // One bit is the sign, so 4 bits hold at most 7 steps. The comparison is made in double,
    // before the cast, since converting a double beyond the range of uint32 is undefined.
    if (width == 0 || width > 32 || steps >= std::ldexp(1.0, static_cast<int>(width) - 1))
        throw std::runtime_error("value too large for its quantised field");
    PutQZSignMagnitude(out, std::signbit(value), static_cast<std::uint32_t>(steps), width);
}

void PutQZQuantisedTriple(PrcTestWriter& out, const KvgVector3d& v, double quantum, std::uint32_t width) {
    PutQZQuantised(out, v.x, quantum, width);
    PutQZQuantised(out, v.y, quantum, width);
    PutQZQuantised(out, v.z, quantum, width);
}

void PutQZVector(PrcTestWriter& out, const KvgVector3d& v, std::uint32_t width, double quantum) {
    PutQZUnsigned(out, width, 6);
    if (width == 0)
        return;
    // The width includes the sign, so a quantised component has at most 29 magnitude bits. Above
    // 30 the quantum is not used.
    if (width <= 30) {
        PutQZQuantisedTriple(out, v, quantum, width);
        return;
    }
    out.WriteDouble(v.x);
    out.WriteDouble(v.y);
    out.WriteDouble(v.z);
}

void PutQZRecordKind(PrcTestWriter& out, std::uint32_t kind) {
    // Curve kinds: the announce bit 1 and a 2-bit code, the code 3 extended by two more bits.
    struct CurveCode {
        std::uint32_t kind, code, extension;
    };
    // The extension is written only with code 3; for the first three kinds it is a filler. Kind
    // 1001105 gives 1 11 01.
    static const CurveCode curves[] = {{1001101, 0, 0}, {1001102, 1, 0}, {1001104, 2, 0},
                                       {1001103, 3, 0}, {1001105, 3, 1}, {1001106, 3, 2}};
    for (const CurveCode& c : curves) {
        if (c.kind != kind)
            continue;
        out.WriteBoolean(true);
        PutQZUnsigned(out, c.code, 2);
        if (c.code == 3)
            PutQZUnsigned(out, c.extension, 2);
        return;
    }
    // Face kinds and escapes: the announce bit 0 and a 4-bit code.
    static const std::uint32_t faces[16] = {1001148, 1001149, 1001111, 1001112, 1001113, 1001114, 1001115, 1001119,
                                            1001121, 1001122, 1001123, 1001124, 1001125, 1001129, 1001131, 1001130};
    // The position in the table is the code, so reordering the entries changes the stream. Kind
    // 1001121 stands at index 8 and gives 0 1000.
    for (std::uint32_t code = 0; code < 16; ++code) {
        if (faces[code] != kind)
            continue;
        out.WriteBoolean(false);
        PutQZUnsigned(out, code, 4);
        return;
    }
    throw std::runtime_error("no such record kind");
}

// Gives 1 11 11. The table in PutQZRecordKind uses the extensions 0 to 2, so that function cannot
// produce this code.
void PutQZInvalidCurveKind(PrcTestWriter& out) {
    out.WriteBoolean(true);
    PutQZUnsigned(out, 3, 2);
    PutQZUnsigned(out, 3, 2);
}

namespace {

// The record kind of a form and its circle form bits.
void PutQZRecordKindOfForm(PrcTestWriter& out, QZTestCurveRecord::Form form) {
    using Form = QZTestCurveRecord::Form;
    switch (form) {
    case Form::Line:
        PutQZRecordKind(out, 1001101);
        break;
    // The three circle forms share one kind and differ in the bits after it: 0 for this one, 11
    // for same vertices, 10 for line-up points.
    case Form::ClassicalCircle:
        PutQZRecordKind(out, 1001102);
        out.WriteBoolean(false);
        break;
    case Form::SameVerticesCircle:
        PutQZRecordKind(out, 1001102);
        out.WriteBoolean(true);
        out.WriteBoolean(true);
        break;
    case Form::LineUpPointsCircle:
        PutQZRecordKind(out, 1001102);
        out.WriteBoolean(true);
        out.WriteBoolean(false);
        break;
    case Form::Hermite:
        PutQZRecordKind(out, 1001104);
        break;
    case Form::Composite:
        PutQZRecordKind(out, 1001105);
        break;
    }
}

} // namespace

// The same bits that open a present record in PutQZCurveRecord. The end points then come as
// vertices, in place of the record's start and end.
void PutQZNewEdgeStart(PrcTestWriter& out, QZTestCurveRecord::Form form) {
    out.WriteBoolean(true);
    PutQZRecordKindOfForm(out, form);
}

// The present flag sets only the first bit; the kind, points and fields are written for either
// value.
void PutQZCurveRecord(PrcTestWriter& out, const QZTestCurveRecord& record, double vectorQuantum, double tolerance) {
    out.WriteBoolean(record.present);
    PutQZRecordKindOfForm(out, record.form);
    PutQZVector(out, record.start, record.vectorWidth, vectorQuantum);
    PutQZVector(out, record.end, record.vectorWidth, vectorQuantum);
    PutQZCurveRecordFields(out, record, vectorQuantum, tolerance);
}

void PutQZCurveRecordFields(PrcTestWriter& out, const QZTestCurveRecord& record, double vectorQuantum,
                            double tolerance) {
    using Form = QZTestCurveRecord::Form;
    const double half = tolerance * 0.5;
    // Unlike PutQZVector this writes no width per vector, because the caller stores one width
    // ahead of the whole list. A list that has entries needs a width of at least 1.
    const auto putListVector = [&](const KvgVector3d& v, std::uint32_t width) {
        if (width >= 31) {
            out.WriteDouble(v.x);
            out.WriteDouble(v.y);
            out.WriteDouble(v.z);
        } else {
            PutQZQuantisedTriple(out, v, half, width);
        }
    };
    switch (record.form) {
    case Form::Line:
        break;
    case Form::ClassicalCircle:
        PutQZVector(out, record.centre, record.vectorWidth, vectorQuantum);
        out.WriteBoolean(record.majorArc);
        break;
    case Form::SameVerticesCircle:
        PutQZVector(out, record.centre, record.vectorWidth, vectorQuantum);
        PutQZVector(out, record.axis, record.vectorWidth, vectorQuantum);
        break;
    case Form::LineUpPointsCircle:
        PutQZVector(out, record.through, record.vectorWidth, vectorQuantum);
        break;
    case Form::Hermite:
        // The width of the count has 4 bits itself, so it is at most 15. The count is not compared
        // with the lists: a count of 5 over two interior points is written as it stands.
        PutQZUnsigned(out, record.countWidth, 4);
        PutQZUnsigned(out, record.count, record.countWidth);
        PutQZUnsigned(out, record.pointWidth, 6);
        for (const KvgVector3d& p : record.interior)
            putListVector(p, record.pointWidth);
        PutQZUnsigned(out, record.tangentWidth, 6);
        for (const KvgVector3d& t : record.tangents)
            putListVector(t, record.tangentWidth);
        break;
    case Form::Composite:
        out.WriteUnsignedInteger(record.dimension);
        out.WriteBoolean(record.periodic);
        out.WriteUnsignedInteger(record.subCount);
        // Each sub-record is written whole, with its own presence bit, end points and vector
        // width, and may be a composite again. The count above comes from subCount, not from this
        // vector.
        for (const QZTestCurveRecord& sub : record.subRecords)
            PutQZCurveRecord(out, sub, vectorQuantum, tolerance);
        break;
    }
}

QZTestCurveRecord QZTestLine(const KvgVector3d& start, const KvgVector3d& end) {
    QZTestCurveRecord record;
    record.start = start;
    record.end = end;
    return record;
}

QZTestCurveRecord QZTestComposite(std::vector<QZTestCurveRecord> subRecords, std::uint32_t dimension) {
    QZTestCurveRecord record;
    record.form = QZTestCurveRecord::Form::Composite;
    record.dimension = dimension;
    // The size has to be read before the move below empties the vector. The composite's own start
    // and end keep their defaults; they are not taken from the sub-records.
    record.subCount = static_cast<std::uint32_t>(subRecords.size());
    record.subRecords = std::move(subRecords);
    return record;
}

void PutQZSingleWireBody(PrcTestWriter& out, std::uint32_t formatVersion, double tolerance, std::uint32_t count,
                         const QZTestCurveRecord& record) {
    if (formatVersion >= 6300)
        out.WriteDouble(tolerance);
    else
        out.WriteUnsignedInteger(count);
    // A tolerance of 0.01 gives a vector quantum of 0.0001, while Hermite lists in the same record
    // use 0.005.
    PutQZCurveRecord(out, record, tolerance / 100.0, tolerance);
}

namespace {

// The quantised value as the stream carries it back.
double Quantised(double value, double quantum) {
    // Must round exactly as PutQZQuantised does, or the poles tracked here would drift from those
    // in the stream. 0.37 with quantum 0.1 is 4 steps and comes back as 0.4.
    const double steps = std::round(std::fabs(value) / quantum);
    return std::copysign(steps * quantum, value);
}

KvgVector3d QuantisedTriple(const KvgVector3d& v, double quantum) {
    return KvgVector3d{Quantised(v.x, quantum), Quantised(v.y, quantum), Quantised(v.z, quantum)};
}

void PutMultiplicities(PrcTestWriter& out, const std::vector<std::uint32_t>& multiplicities, std::uint32_t degree) {
    const std::uint32_t order = degree + 1;
    // The width follows from the degree, so it is not stored: degree 3 has order 4, which needs 3
    // bits.
    const std::uint32_t width = order < 4 ? 2 : order < 8 ? 3 : order < 16 ? 4 : 5;
    PutQZUnsigned(out, static_cast<std::uint32_t>(multiplicities.size()), 16);
    for (std::size_t k = 0; k < multiplicities.size(); ++k) {
        // The first entry has no predecessor and is written out. For degree 3 the list 4, 1, 1, 4
        // becomes 0 100, 0 001, 1, 0 100.
        const bool repeat = k > 0 && multiplicities[k] == multiplicities[k - 1];
        out.WriteBoolean(repeat);
        if (!repeat)
            PutQZUnsigned(out, multiplicities[k], width);
    }
}

void PutKnotValue(PrcTestWriter& out, double value, std::uint32_t width) {
    // The width counts magnitude bits, the sign comes on top. With width 8 the quantum is 1/128,
    // so 1.5 is 192 steps; the largest magnitude is just below 2.
    if (width <= 30)
        PutQZQuantised(out, value, std::ldexp(1.0, 1 - static_cast<int>(width)), width + 1);
    else
        out.WriteDouble(value);
}

// The forms are told apart by leading bits: 1 uniform, 01 increments, 001 end spans, 000
// unchanged. The number of values is not written, so the caller must give exactly as many as the
// form calls for.
void PutKnotScheme(PrcTestWriter& out, const QZTestKnotScheme& scheme) {
    switch (scheme.form) {
    case QZTestKnotScheme::Form::Uniform:
        out.WriteBoolean(true);
        return;
    case QZTestKnotScheme::Form::Unchanged:
        // Neither increments nor end spans: the uniform values stay.
        out.WriteBoolean(false);
        out.WriteBoolean(false);
        out.WriteBoolean(false);
        return;
    case QZTestKnotScheme::Form::Increments:
        out.WriteBoolean(false);
        out.WriteBoolean(true);
        PutQZUnsigned(out, scheme.width, 6);
        for (double step : scheme.values)
            PutKnotValue(out, step, scheme.width);
        return;
    case QZTestKnotScheme::Form::EndSpans:
        out.WriteBoolean(false);
        out.WriteBoolean(false);
        out.WriteBoolean(true);
        PutQZUnsigned(out, scheme.width, 6);
        for (double span : scheme.values)
            PutKnotValue(out, span, scheme.width);
        return;
    }
}

} // namespace

void PutQZBSplineData(PrcTestWriter& out, const QZTestBSplineData& data, std::uint32_t formatVersion,
                      double tolerance) {
    PutQZUnsigned(out, data.uDegree, 5);
    PutQZUnsigned(out, data.vDegree, 5);
    PutMultiplicities(out, data.uMultiplicities, data.uDegree);
    PutMultiplicities(out, data.vMultiplicities, data.vDegree);
    if (formatVersion >= 5096) {
        out.WriteBoolean(data.closedU);
        out.WriteBoolean(data.closedV);
    }
    // Both widths count magnitude bits; the sign is added as + 1 where the steps are written,
    // which limits a width in use to 31.
    PutQZUnsigned(out, data.borderWidth, 20);
    PutQZUnsigned(out, data.interiorWidth, 20);
    const double q = tolerance / 5.0;
    const std::uint32_t nu = data.nPolesU;
    const std::uint32_t nv = data.nPolesV;
    // Holds the poles as rebuilt from the rounded steps. Later steps start from these, so rounding
    // errors do not add up. It needs nu * nv poles and at least one in each direction.
    std::vector<KvgVector3d> written(data.poles.size());
    const auto given = [&](std::uint32_t i, std::uint32_t j) { return data.poles[i * nv + j]; };
    const auto at = [&](std::uint32_t i, std::uint32_t j) -> KvgVector3d& { return written[i * nv + j]; };
    at(0, 0) = given(0, 0);
    out.WriteDouble(at(0, 0).x);
    out.WriteDouble(at(0, 0).y);
    out.WriteDouble(at(0, 0).z);
    for (std::uint32_t j = 1; j < nv; ++j) {
        // With q = 0.002 and x values 0, 0.0033, 0.0066 the steps are 0.004 and 0.002, ending at
        // 0.006. Differences of the given poles would end at 0.008.
        const KvgVector3d step = QuantisedTriple(given(0, j) - at(0, j - 1), q);
        PutQZQuantisedTriple(out, step, q, data.borderWidth + 1);
        at(0, j) = at(0, j - 1) + step;
    }
    for (std::uint32_t i = 1; i < nu; ++i) {
        const KvgVector3d step = QuantisedTriple(given(i, 0) - at(i - 1, 0), q);
        PutQZQuantisedTriple(out, step, q, data.borderWidth + 1);
        at(i, 0) = at(i - 1, 0) + step;
    }
    for (std::uint32_t i = 1; i < nu; ++i)
        for (std::uint32_t j = 1; j < nv; ++j) {
            // Both borders must be complete by now, since the prediction reads three neighbours
            // already written. With 2 above, 4 to the left and 1 on the diagonal it is 5.
            const KvgVector3d predicted = at(i - 1, j) + at(i, j - 1) - at(i - 1, j - 1);
            const KvgVector3d step = QuantisedTriple(given(i, j) - predicted, q);
            // Tests the rounded step, so a pole within half a quantum of the prediction on each
            // axis is taken as the prediction itself. A step of -0.0 also counts as zero.
            if (step.x == 0.0 && step.y == 0.0 && step.z == 0.0) {
                PutQZUnsigned(out, 0, 2);
                at(i, j) = predicted;
            } else {
                PutQZUnsigned(out, 3, 2);
                PutQZQuantisedTriple(out, step, q, data.interiorWidth + 1);
                at(i, j) = predicted + step;
            }
        }
    if (formatVersion < 3098)
        return;
    PutKnotScheme(out, data.uKnots);
    PutKnotScheme(out, data.vKnots);
    out.WriteBoolean(data.rational);
    if (!data.rational)
        return;
    PutQZUnsigned(out, data.weightWidth, 6);
    if (data.weightWidth <= 30) {
        // Only quantised weights store their quantum; it has to precede them to give the steps a
        // scale.
        out.WriteDouble(data.weightQuantum);
        for (double w : data.weights)
            PutQZQuantised(out, w, data.weightQuantum, data.weightWidth + 1);
    } else {
        for (double w : data.weights)
            out.WriteDouble(w);
    }
}

void PutQZBodyHeader(PrcTestWriter& out, const QZTestBodyHeader& header, std::uint32_t formatVersion) {
    out.WriteDouble(header.tolerance);
    if (formatVersion < 3295)
        out.WriteUnsignedInteger(header.divisor);
    // The width itself as a width-prefixed value: a 5-bit width of the width, then the width.
    PutQZWidthPrefixed(out, header.indexWidth);
    if (formatVersion >= 5298) {
        PutQZUnsigned(out, header.isoVertexTotal, header.indexWidth);
        PutQZUnsigned(out, header.isoEdgeTotal, header.indexWidth);
    }
}

void PutQZNewVertex(PrcTestWriter& out, const KvgVector3d& point) {
    out.WriteBoolean(true);
    // Width 40 selects PRC Doubles, so the quantum of 0.0 is not used.
    PutQZVector(out, point, 40, 0.0);
}

// The width is not written here, so it has to be the one the body header stored.
void PutQZVertexIndex(PrcTestWriter& out, std::uint32_t index, std::uint32_t indexWidth) {
    out.WriteBoolean(false);
    PutQZUnsigned(out, index, indexWidth);
}

void PutQZNewLineEdgeStart(PrcTestWriter& out) {
    out.WriteBoolean(true);
    PutQZRecordKind(out, 1001101);
}

void PutQZEdgeIndex(PrcTestWriter& out, std::uint32_t index, std::uint32_t indexWidth) {
    out.WriteBoolean(false);
    PutQZUnsigned(out, index, indexWidth);
}

// Begins with the same 1 bit as a new edge; the announce bit after it separates them: 1 0 0000
// here, 1 1 00 for a new line edge.
void PutQZEndOfLoop(PrcTestWriter& out) {
    out.WriteBoolean(true);
    PutQZRecordKind(out, 1001148);
}

void PutQZEndOfFace(PrcTestWriter& out) {
    out.WriteBoolean(true);
    PutQZRecordKind(out, 1001149);
}

void PutQZAnaTriangleFace(PrcTestWriter& out, const std::vector<KvgVector3d>& corners, std::uint32_t firstVertex,
                          std::uint32_t width, std::int64_t forwardEdge) {
    PutQZRecordKind(out, 1001121);
    // The x and y of the normal; with the bit after them they stand for (0, 0, 1).
    out.WriteDouble(0.0);
    out.WriteDouble(0.0);
    out.WriteBoolean(true); // nz >= 0
    out.WriteBoolean(true); // face orientation
    out.WriteBoolean(true); // has loops
    out.WriteBoolean(true); // loop orientation
    PutQZNewLineEdgeStart(out);
    PutQZNewVertex(out, corners[0]);
    PutQZNewVertex(out, corners[1]);
    PutQZNewLineEdgeStart(out);
    // Corner 1 was defined by the first side, so it is named by index now. The corners take the
    // numbers firstVertex to firstVertex + 2 in the order they are written.
    PutQZVertexIndex(out, firstVertex + 1, width);
    PutQZNewVertex(out, corners[2]);
    if (forwardEdge >= 0) {
        PutQZEdgeIndex(out, std::uint32_t(forwardEdge), width);
    } else {
        PutQZNewLineEdgeStart(out);
        PutQZVertexIndex(out, firstVertex + 2, width);
        PutQZVertexIndex(out, firstVertex, width);
    }
    PutQZEndOfFace(out);
}
