// Test-only encoder of the compressed B-rep stream's fields and curve records, written from their stored layouts:
// every bit one PRC Boolean, n-bit fields most significant bit first, sign and magnitude, quantised values and
// points, record kinds, curve records and single-wire bodies.
#pragma once

#include "tests/support/PrcTestWriter.h"

#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>
#include <string>
#include <vector>

// Bits written by hand, '0' and '1', the first written first; the last byte padded with zeros.
std::vector<std::uint8_t> QZTestHandBits(const std::string& bits);
// Bits from to to (exclusive) of the bytes, first bit highest, as '0' and '1'.
std::string QZTestBitString(const std::vector<std::uint8_t>& bytes, std::uint64_t from, std::uint64_t to);

// An unsigned field of width bits (0 to 32), most significant first, one Boolean per bit.
void PutQZUnsigned(PrcTestWriter& out, std::uint32_t value, std::uint32_t width);
// A 5-bit width, then the value in that many bits.
void PutQZWidthPrefixed(PrcTestWriter& out, std::uint32_t value, std::uint32_t width);
// The same with the fewest bits that hold the value (0 for 0).
void PutQZWidthPrefixed(PrcTestWriter& out, std::uint32_t value);
// A sign bit, then width - 1 magnitude bits.
void PutQZSignMagnitude(PrcTestWriter& out, bool negative, std::uint32_t magnitude, std::uint32_t width);
// value / quantum rounded to the nearest integer, sign and magnitude in width bits (the sign of -0.0 kept). Throws
// when the magnitude does not fit.
void PutQZQuantised(PrcTestWriter& out, double value, double quantum, std::uint32_t width);
// x, y, z quantised with one width.
void PutQZQuantisedTriple(PrcTestWriter& out, const KvgVector3d& v, double quantum, std::uint32_t width);
// A 6-bit width; 1 to 30: a quantised triple of that width; 31 to 63: three PRC Doubles; 0: nothing more.
void PutQZVector(PrcTestWriter& out, const KvgVector3d& v, std::uint32_t width, double quantum);
// The record kind's announce bit and code; throws for a number that is no kind.
void PutQZRecordKind(PrcTestWriter& out, std::uint32_t kind);
// The curve code 3 + 3 that no kind has.
void PutQZInvalidCurveKind(PrcTestWriter& out);

// One curve record as it is stored.
struct QZTestCurveRecord {
    enum class Form { Line, ClassicalCircle, SameVerticesCircle, LineUpPointsCircle, Hermite, Composite };
    Form form = Form::Line;
    bool present = true;
    KvgVector3d start;
    KvgVector3d end;
    // Width of every quantised vector of the record (end points, centre, axis, through point); 31 and more write
    // PRC Doubles, which keep the values exact.
    std::uint32_t vectorWidth = 40;
    // Classical and same-vertices circles.
    KvgVector3d centre;
    bool majorArc = false;
    KvgVector3d axis;
    // Line-up-points circle.
    KvgVector3d through;
    // Hermite curve: the point count (written as given, in countWidth bits), the interior points as stored
    // (differences from the point before) and one tangent per point, each list in its width; the quantum of both
    // lists is half the tolerance.
    std::uint32_t countWidth = 4;
    std::uint32_t count = 0;
    std::uint32_t pointWidth = 40;
    std::vector<KvgVector3d> interior;
    std::uint32_t tangentWidth = 40;
    std::vector<KvgVector3d> tangents;
    // Composite: dimension, periodic flag, the count as written and the sub-records.
    std::uint32_t dimension = 3;
    bool periodic = false;
    std::uint32_t subCount = 0;
    std::vector<QZTestCurveRecord> subRecords;
};

// Presence bit, kind, circle form bits, end points and the record's own fields. Quantised vectors use the vector
// quantum, Hermite lists half the tolerance.
void PutQZCurveRecord(PrcTestWriter& out, const QZTestCurveRecord& record, double vectorQuantum, double tolerance);

// A co-edge of a new edge of the record's form: the new-edge bit, the kind and the circle form bits; the caller then
// writes the two vertices and the record's own fields.
void PutQZNewEdgeStart(PrcTestWriter& out, QZTestCurveRecord::Form form);
// The record's own fields, which follow its end points (or an edge's two vertices).
void PutQZCurveRecordFields(PrcTestWriter& out, const QZTestCurveRecord& record, double vectorQuantum,
                            double tolerance);

// The line record from start to end.
QZTestCurveRecord QZTestLine(const KvgVector3d& start, const KvgVector3d& end);
// A composite of the sub-records, the count being their number.
QZTestCurveRecord QZTestComposite(std::vector<QZTestCurveRecord> subRecords, std::uint32_t dimension = 3);

// A single-wire body's decode after its base part: from format 6300 the tolerance as a Double, before it a count of
// the model file's key-16 value; then the curve record.
void PutQZSingleWireBody(PrcTestWriter& out, std::uint32_t formatVersion, double tolerance, std::uint32_t count,
                         const QZTestCurveRecord& record);

// The knot values of one direction as stored: uniform (one bit), increments (the inner knots as steps of the
// previous one) or end spans (the first and last span in units of a uniform span), with the stored width.
struct QZTestKnotScheme {
    enum class Form { Uniform, Increments, EndSpans, Unchanged };
    Form form = Form::Uniform;
    std::uint32_t width = 0;
    // Increments: the n - 2 steps; end spans: s0 and s1. Quantised with 2^(1 - width) up to width 30, else
    // PRC Doubles.
    std::vector<double> values;
};

// The B-spline data of a face record as stored. The poles are given as they should decode: the encoder writes
// pole (0, 0) whole, the borders as differences and the interior as corrections of the parallelogram prediction
// (code 0 when the prediction is exact within the quantum, else code 3), each from the values it has written.
struct QZTestBSplineData {
    std::uint32_t uDegree = 1;
    std::uint32_t vDegree = 1;
    // One per distinct knot; an entry equal to the one before is written as a repeat bit.
    std::vector<std::uint32_t> uMultiplicities;
    std::vector<std::uint32_t> vMultiplicities;
    bool closedU = false;
    bool closedV = false;
    std::uint32_t borderWidth = 24;
    std::uint32_t interiorWidth = 24;
    // u-major: pole (i, j) at i * nPolesV + j.
    std::vector<KvgVector3d> poles;
    std::uint32_t nPolesU = 0;
    std::uint32_t nPolesV = 0;
    QZTestKnotScheme uKnots;
    QZTestKnotScheme vKnots;
    // Weight width 0: not rational; up to 30 quantised with the weight quantum; 31 PRC Doubles.
    bool rational = false;
    std::uint32_t weightWidth = 0;
    double weightQuantum = 0.0;
    std::vector<double> weights;
};
// Fields 1 to 17 of the B-spline data for the format version; the pole quantum is tolerance / 5.
void PutQZBSplineData(PrcTestWriter& out, const QZTestBSplineData& data, std::uint32_t formatVersion, double tolerance);

// The body from its tolerance on, up to the shells: tolerance, divisor (below 3295), index width, and from 5298
// the Iso vertex and edge totals.
struct QZTestBodyHeader {
    double tolerance = 0.01;
    std::uint32_t divisor = 1;
    std::uint32_t indexWidth = 4;
    std::uint32_t isoVertexTotal = 0;
    std::uint32_t isoEdgeTotal = 0;
};
void PutQZBodyHeader(PrcTestWriter& out, const QZTestBodyHeader& header, std::uint32_t formatVersion);
// A vertex defined by its point (PRC Doubles), or referred to by index.
void PutQZNewVertex(PrcTestWriter& out, const KvgVector3d& point);
void PutQZVertexIndex(PrcTestWriter& out, std::uint32_t index, std::uint32_t indexWidth);
// A co-edge of a new edge: the new-edge bit, the curve kind (a line record, which stores nothing more) and then
// the caller writes the two vertices.
void PutQZNewLineEdgeStart(PrcTestWriter& out);
// A co-edge of an edge defined or referred to before: the bit and the index.
void PutQZEdgeIndex(PrcTestWriter& out, std::uint32_t index, std::uint32_t indexWidth);
// The escapes that end a loop (another follows) and a face.
void PutQZEndOfLoop(PrcTestWriter& out);
void PutQZEndOfFace(PrcTestWriter& out);
// An Ana plane face (normal (0, 0, 1)) of one triangle whose vertices come after the vertices before it, from
// firstVertex on: the edge of each side is new, its end vertex new for the first two sides, the third side closing
// on the first vertex by index. A forward edge index other than -1 replaces the third side by a reference to that
// edge, not yet defined.
void PutQZAnaTriangleFace(PrcTestWriter& out, const std::vector<KvgVector3d>& corners, std::uint32_t firstVertex,
                          std::uint32_t width, std::int64_t forwardEdge = -1);
