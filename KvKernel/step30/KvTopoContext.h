// The topology context (PRC type 141): tolerances, scale and behaviour shared by a group of bodies, and the list of
// those bodies.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvPRCBase.h"

#include <cstdint>

class KvBody;

// Bodies hold their context by a counted handle; the context lists them by raw pointer, and a body leaves the list
// when it is destroyed.
class KvTopoContext : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1000014;
    static constexpr std::uint32_t kPRCType = 141;

    explicit KvTopoContext(std::uint8_t behaviour = 0) noexcept : m_behaviour(behaviour) {}
    KvTopoContext(const KvTopoContext&) = delete;
    KvTopoContext& operator=(const KvTopoContext&) = delete;
    ~KvTopoContext() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // -1 when the body points to another context; 0 when it is listed already; else appends it, 0. The body's own
    // handle is not set here.
    std::int32_t AddBody(KvBody* body);
    // Removes the first occurrence, keeping the others' order; -1 when absent.
    std::int32_t RemoveBody(KvBody* body);
    std::uint32_t GetBodyCount() const { return m_bodies.GetCount(); }
    KvBody* GetBody(int i) const { return static_cast<KvBody*>(m_bodies[i]); }

    std::uint8_t GetBehaviour() const { return m_behaviour; }
    void SetBehaviour(std::uint8_t behaviour) { m_behaviour = behaviour; }

    double granularity = 0.001;
    double tolerance = 0.001;
    double smallestFaceThickness = 0.1;
    double scale = 1.0;

private:
    KvgArrayOfPointer m_bodies;
    std::uint8_t m_behaviour;
};
