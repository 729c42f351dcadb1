// Test-only writing of geometry section records: curve and surface heads, mappings, shared references and the
// records of the curve and surface classes, field by field in file order.
#pragma once

#include "support/PrcTestWriter.h"

#include <cstdint>
#include <functional>
#include <vector>

// The head of a surface record after its type code: no base information, extend info 0.
inline void WriteSurfaceHead(PrcTestWriter& w) {
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(0);
}

// A UV parameterisation record.
struct PrcUVMapping {
    bool swap = false;
    double uMin = 0.0, vMin = 0.0, uMax = 1.0, vMax = 1.0;
    double aU = 1.0, aV = 1.0, bU = 0.0, bV = 0.0;
};

inline void WriteUVMapping(PrcTestWriter& w, const PrcUVMapping& m) {
    w.WriteBoolean(m.swap);
    for (double v : {m.uMin, m.vMin, m.uMax, m.vMax, m.aU, m.aV, m.bU, m.bV})
        w.WriteDouble(v);
}

// The head of a placed surface (neither a B-spline surface nor a plane): no transformation unless one is written
// by the callback (which writes the behaviour byte and what it announces), then the mapping.
inline void WritePlacedSurfaceHead(PrcTestWriter& w, const PrcUVMapping& mapping = {},
                                   const std::function<void(PrcTestWriter&)>& transform = nullptr) {
    WriteSurfaceHead(w);
    w.WriteBits(transform ? 1 : 0, 1);
    if (transform)
        transform(w);
    WriteUVMapping(w, mapping);
}

// The head of a curve record after its type code, with an optional transformation callback.
inline void WriteCurveHead(PrcTestWriter& w, bool is3d = true,
                           const std::function<void(PrcTestWriter&)>& transform = nullptr) {
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(0);
    w.WriteBoolean(is3d);
    w.WriteBits(transform ? 1 : 0, 1);
    if (transform)
        transform(w);
}

// A curve parameterisation record.
inline void WriteCurveMapping(PrcTestWriter& w, double min = 0.0, double max = 1.0, double a = 1.0, double b = 0.0) {
    for (double v : {min, max, a, b})
        w.WriteDouble(v);
}

// Shared references: a new record follows (its code written by the caller), or the 1-based index of one.
inline void WriteNewRecord(PrcTestWriter& w) {
    w.WriteBits(0, 1);
}
inline void WriteReference(PrcTestWriter& w, std::uint32_t index) {
    w.WriteBits(1, 1);
    w.WriteUnsignedInteger(index);
}
// An empty field: a new record of code 0.
inline void WriteNoGeometry(PrcTestWriter& w) {
    WriteNewRecord(w);
    w.WriteUnsignedInteger(0);
}

// A plane surface (86) whose transformation translates by the origin; domain and mapping follow.
inline void WritePlaneSurface(PrcTestWriter& w, double x, double y, double z) {
    w.WriteUnsignedInteger(86);
    WriteSurfaceHead(w);
    w.WriteCharacter(0x01);
    WriteVector(w, x, y, z);
    for (double v : {-1.0, -1.0, 1.0, 1.0, 1.0, 1.0, 0.0, 0.0})
        w.WriteDouble(v);
}

// A surface record of code 81, 82, 88 or 92 without transformation: the mapping, then its values.
inline void WriteAnalyticSurface(PrcTestWriter& w, std::uint32_t code, const std::vector<double>& values) {
    w.WriteUnsignedInteger(code);
    WritePlacedSurfaceHead(w, PrcUVMapping{false, 0.0, 0.0, 6.25, 1.0, 1.0, 1.0, 0.0, 0.0});
    for (double v : values)
        w.WriteDouble(v);
}

// A 3D (or 2D) polyline record (25) over [0, 1] with the points.
inline void WritePolyLine(PrcTestWriter& w, const std::vector<std::vector<double>>& points, bool is3d = true) {
    w.WriteUnsignedInteger(25);
    WriteCurveHead(w, is3d);
    WriteCurveMapping(w);
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(points.size()));
    for (const std::vector<double>& p : points)
        for (double v : p)
            w.WriteDouble(v);
}

// A line record (22) over [0, 1], optionally placed.
inline void WriteLine(PrcTestWriter& w, const std::function<void(PrcTestWriter&)>& transform = nullptr) {
    w.WriteUnsignedInteger(22);
    WriteCurveHead(w, true, transform);
    WriteCurveMapping(w);
}

// A composite curve record (15): each segment writes itself as a field (reference or new record), with its sense.
inline void WriteCompositeCurve(PrcTestWriter& w, const std::vector<std::function<void(PrcTestWriter&)>>& segments,
                                bool closed = false) {
    w.WriteUnsignedInteger(15);
    WriteCurveHead(w);
    WriteCurveMapping(w);
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(segments.size()));
    for (const auto& segment : segments) {
        segment(w);
        w.WriteBoolean(true);
    }
    w.WriteBoolean(closed);
}

// One chart point record of an intersection curve.
inline void WriteChartPoint(PrcTestWriter& w, double x, double y, double z, double parameter) {
    WriteVector(w, x, y, z);
    for (double v : {0.0, 0.0, 0.0, 0.0})
        w.WriteDouble(v);
    WriteVector(w, 1.0, 0.0, 0.0);
    w.WriteDouble(parameter);
    w.WriteDouble(0.0);
    w.WriteCharacter(3);
}

// A curve limit record.
inline void WriteCurveLimit(PrcTestWriter& w, std::uint32_t kind) {
    WriteVector(w, 0.0, 0.0, 0.0);
    w.WriteUnsignedInteger(kind);
}
