// The topology context (PRC type 141): tolerances, scale and behaviour shared by a group of bodies, the list of
// those bodies and the walks over their distinct faces, coedges, edges and vertices.
#pragma once

#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/base/KvgArray.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvPRCBase.h"

#include <cstdint>

class KvDeserialization;

class KvBody;

// Where a walk first met an item: its face within the shell, loop within the face, coedge within the loop.
struct KvTopoPath {
    std::uint32_t face = 0;
    std::uint32_t loop = 0;
    std::uint32_t coedge = 0;
};

class KvArrayOfTopoPaths : public KvgArray<KvTopoPath, kKvgNoArrayLimit> {
public:
    using KvgArray::KvgArray;
};

// Bodies hold their context by a counted handle; the context lists them by raw pointer, and a body leaves the list
// when it is destroyed, so the context dies with the last body (or other holder).
class KvTopoContext : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1000014;
    static constexpr std::uint32_t kPRCType = 141;

    // Granularity and tolerance 0.001, smallest face thickness 0.1, scale 1.0, the behaviour byte, no bodies.
    explicit KvTopoContext(std::uint8_t behaviour = 0) noexcept : m_behaviour(behaviour) {}
    KvTopoContext(const KvTopoContext&) = delete;
    KvTopoContext& operator=(const KvTopoContext&) = delete;
    ~KvTopoContext() override;

    std::uint32_t GetClassId() const override;           // 1000014
    bool IsKindOf(std::uint32_t classId) const override; // 1000014, 1000044, 1000040
    std::uint32_t GetPRCType() const override;           // 141
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // -1 when the body points to another context; 0 when it is listed already; else appends it, 0. The body's own
    // handle is not set here.
    std::int32_t AddBody(KvBody* body);
    // Removes the first occurrence, keeping the others' order; -1 when absent.
    std::int32_t RemoveBody(KvBody* body);
    std::uint32_t GetBodyCount() const { return m_bodies.GetCount(); }
    KvBody* GetBody(int i) const { return static_cast<KvBody*>(m_bodies[i]); }
    bool HasBody(const KvBody* body) const;

    // Behaviour bits: 0 tested by the face tessellator, 1 closed directions treated as periodic by the (u,v) box,
    // 2 the compressed reader's, 3 faces need the geometry check.
    std::uint8_t GetBehaviour() const { return m_behaviour; }
    void SetBehaviour(std::uint8_t behaviour) { m_behaviour = behaviour; }
    bool GetBehaviourBit0() const { return (m_behaviour & 0x1) != 0; }
    bool GetBehaviourBit1() const { return (m_behaviour & 0x2) != 0; }
    bool GetBehaviourBit3() const { return (m_behaviour & 0x8) != 0; }
    void SetBehaviourBit2(bool set) { SetBit(0x4, set); }
    void SetBehaviourBit3(bool set) { SetBit(0x8, set); }

    std::uint8_t IsFromCompressedData() const { return m_fromCompressedData; }
    void SetFromCompressedData(std::uint8_t flag) { m_fromCompressedData = flag; }
    std::uint8_t AreValuesSet() const { return m_valuesSet; }
    void SetValuesSet(std::uint8_t flag) { m_valuesSet = flag; }

    double GetGranularity() const { return granularity; }
    double GetTolerance() const { return tolerance; }
    double GetSmallestFaceThickness() const { return smallestFaceThickness; }
    double GetScale() const { return scale; }
    void SetScale(double value) { scale = value; }

    // Copies the four values (granularity, tolerance, smallest face thickness, scale) and marks them set.
    void SetValues(const double values[4]);
    // Granularity and smallest face thickness from the current model file (keys 16 and 1, 0.001 each without
    // one), divided by the scale; marks the values set.
    void SetTolerancesFromModel();

    // The walks over the B-rep bodies (others skipped), with the given body alone when one is given (it must be
    // listed, else nothing is collected). Each distinct item gets the next index; the output holds it once, counted,
    // and the path array (when given) where it was first met. 0.
    std::int32_t CollectCoEdges(KvgArrayOfHandle& out, KvBody* body, KvArrayOfTopoPaths* paths) const;
    std::int32_t CollectEdges(KvgArrayOfHandle& out, KvBody* body, KvArrayOfTopoPaths* paths) const;
    // Start vertex before end vertex of each coedge's edge.
    std::int32_t CollectVertices(KvgArrayOfHandle& out, KvBody* body, KvArrayOfTopoPaths* paths) const;
    // The distinct faces of the bodies (the list, or all of the context's); with perBody each B-rep body's faces
    // from its base index on, duplicates kept. 20 when a listed body is not in this context (output untouched),
    // else 0.
    std::int32_t CollectFaces(KvgArrayOfHandle& out, bool perBody, const KvgArrayOfPointer* bodies) const;

    double granularity = 0.001;
    double tolerance = 0.001;
    double smallestFaceThickness = 0.1;
    double scale = 1.0;

private:
    enum class WalkKey { CoEdge, Edge, Vertex };
    std::int32_t Walk(WalkKey key, KvgArrayOfHandle& out, KvBody* body, KvArrayOfTopoPaths* paths) const;
    void SetBit(std::uint8_t bit, bool set) { m_behaviour = set ? (m_behaviour | bit) : (m_behaviour & ~bit); }

    KvgArrayOfPointer m_bodies;
    // The same bodies as keys, so that membership is found without a walk of the list.
    KvMapPtrToPtr m_members;
    std::uint8_t m_behaviour;
    std::uint8_t m_fromCompressedData = 0;
    std::uint8_t m_valuesSet = 0;
};
