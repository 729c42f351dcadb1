// Test-only writing of topology records (vertices to bodies, topology contexts), field by field in file order,
// keeping the 1-based positions the reader gives the items of one topology context.
#pragma once

#include "support/PrcGeometryWriter.h"
#include "support/PrcTestWriter.h"

#include <cstdint>

class PrcTopologyWriter {
public:
    explicit PrcTopologyWriter(PrcTestWriter& w) : m_w(w) {}

    // A reference to an item written before, by its 1-based position (0 names nothing).
    void Stored(std::uint32_t position) {
        m_w.WriteBoolean(true);
        m_w.WriteUnsignedInteger(position);
    }
    // A new record of the code follows: its base part (no base information) is written; answers its position.
    std::uint32_t New(std::uint32_t code) {
        m_w.WriteBoolean(false);
        m_w.WriteUnsignedInteger(code);
        m_w.WriteBoolean(false);
        return ++m_count;
    }
    // A null reference (type code 0).
    void Null() {
        m_w.WriteBoolean(false);
        m_w.WriteUnsignedInteger(0);
    }
    std::uint32_t UniqueVertex(double x, double y, double z) {
        const std::uint32_t position = New(144);
        for (double v : {x, y, z})
            m_w.WriteDouble(v);
        m_w.WriteBoolean(false);
        return position;
    }
    // The tail of an edge after its start and end vertex references: no tolerance, and its schema end.
    void EndEdge() { m_w.WriteBoolean(false); }
    // The head of an edge: its 3D curve is a new line on [0, 1], no interval; the vertex references follow.
    std::uint32_t BeginEdge() {
        const std::uint32_t position = New(146);
        WriteNewRecord(m_w);
        WriteLine(m_w);
        m_w.WriteBoolean(false);
        return position;
    }
    // The tail of a coedge after its edge reference: no UV curve and the two orientations.
    void EndCoEdge(std::uint8_t orientation) {
        WriteNoGeometry(m_w);
        m_w.WriteCharacter(orientation);
        m_w.WriteCharacter(2);
    }
    std::uint32_t BeginLoop(std::uint32_t coedges) {
        const std::uint32_t position = New(148);
        m_w.WriteCharacter(1);
        m_w.WriteUnsignedInteger(coedges);
        return position;
    }
    // A face on a new plane, no trim domain, no tolerance; the loop references follow.
    std::uint32_t BeginFace(std::uint32_t loops, std::int32_t outerIndex) {
        const std::uint32_t position = New(149);
        WriteNewRecord(m_w);
        WritePlaneSurface(m_w, 0.0, 0.0, 0.0);
        m_w.WriteBoolean(false);
        m_w.WriteBoolean(false);
        m_w.WriteUnsignedInteger(loops);
        m_w.WriteInteger(outerIndex);
        return position;
    }
    std::uint32_t BeginShell(bool closed, std::uint32_t faces) {
        const std::uint32_t position = New(150);
        m_w.WriteBoolean(closed);
        m_w.WriteUnsignedInteger(faces);
        return position;
    }
    std::uint32_t BeginConnex(std::uint32_t shells) {
        const std::uint32_t position = New(151);
        m_w.WriteUnsignedInteger(shells);
        return position;
    }
    // A B-rep body with the behaviour Character; the connex count and references follow.
    std::uint32_t BeginBrepData(std::uint8_t behaviour, std::uint32_t connexes) {
        const std::uint32_t position = New(154);
        m_w.WriteCharacter(behaviour);
        m_w.WriteUnsignedInteger(connexes);
        return position;
    }

    PrcTestWriter& Bits() { return m_w; }
    std::uint32_t Count() const { return m_count; }

private:
    PrcTestWriter& m_w;
    std::uint32_t m_count = 0;
};

// A topology context record (141) with its PRC base (no attributes, no name), behaviour and values; the optional
// thickness and scale are left out. Its body count and bodies follow.
inline void WriteTopoContextHead(PrcTestWriter& w, std::uint8_t behaviour, double granularity, double tolerance) {
    w.WriteUnsignedInteger(141);
    w.WriteUnsignedInteger(0); // no attributes
    w.WriteName("context");
    w.WriteCharacter(behaviour);
    w.WriteDouble(granularity);
    w.WriteDouble(tolerance);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
}
