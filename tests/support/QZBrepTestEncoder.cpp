#include "tests/support/QZBrepTestEncoder.h"

#include <cmath>
#include <stdexcept>

std::vector<std::uint8_t> QZTestHandBits(const std::string& bits) {
    PrcTestWriter writer;
    for (char c : bits)
        writer.WriteBoolean(c == '1');
    return writer.Finish();
}

std::string QZTestBitString(const std::vector<std::uint8_t>& bytes, std::uint64_t from, std::uint64_t to) {
    std::string bits;
    for (std::uint64_t i = from; i < to; ++i)
        bits += ((bytes[i / 8] >> (7 - i % 8)) & 1u) ? '1' : '0';
    return bits;
}

void PutQZUnsigned(PrcTestWriter& out, std::uint32_t value, std::uint32_t width) {
    if (width > 32 || (width < 32 && (std::uint64_t(value) >> width) != 0))
        throw std::runtime_error("value too wide for its field");
    for (std::uint32_t i = width; i-- > 0;)
        out.WriteBoolean(((value >> i) & 1u) != 0);
}

void PutQZWidthPrefixed(PrcTestWriter& out, std::uint32_t value, std::uint32_t width) {
    PutQZUnsigned(out, width, 5);
    PutQZUnsigned(out, value, width);
}

void PutQZWidthPrefixed(PrcTestWriter& out, std::uint32_t value) {
    std::uint32_t width = 0;
    while (width < 32 && (std::uint64_t(value) >> width) != 0)
        ++width;
    PutQZWidthPrefixed(out, value, width);
}

void PutQZSignMagnitude(PrcTestWriter& out, bool negative, std::uint32_t magnitude, std::uint32_t width) {
    if (width == 0)
        throw std::runtime_error("a signed field has a sign bit");
    out.WriteBoolean(negative);
    PutQZUnsigned(out, magnitude, width - 1);
}

void PutQZQuantised(PrcTestWriter& out, double value, double quantum, std::uint32_t width) {
    const double steps = std::round(std::fabs(value) / quantum);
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
    for (std::uint32_t code = 0; code < 16; ++code) {
        if (faces[code] != kind)
            continue;
        out.WriteBoolean(false);
        PutQZUnsigned(out, code, 4);
        return;
    }
    throw std::runtime_error("no such record kind");
}

void PutQZInvalidCurveKind(PrcTestWriter& out) {
    out.WriteBoolean(true);
    PutQZUnsigned(out, 3, 2);
    PutQZUnsigned(out, 3, 2);
}

void PutQZCurveRecord(PrcTestWriter& out, const QZTestCurveRecord& record, double vectorQuantum, double tolerance) {
    using Form = QZTestCurveRecord::Form;
    out.WriteBoolean(record.present);
    switch (record.form) {
    case Form::Line:
        PutQZRecordKind(out, 1001101);
        break;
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
    PutQZVector(out, record.start, record.vectorWidth, vectorQuantum);
    PutQZVector(out, record.end, record.vectorWidth, vectorQuantum);
    const double half = tolerance * 0.5;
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
    PutQZCurveRecord(out, record, tolerance / 100.0, tolerance);
}
