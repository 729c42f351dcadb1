// The body base of the B-rep topology: its topology context and flags.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvTopoItem.h"

#include <cstdint>

class KvDeserialization;

class KvBody : public KvTopoItem {
public:
    static constexpr std::uint32_t kClassId = 1000020;
    // Flag bits of a stored bounding box of kind 1 and of kind 2.
    static constexpr std::uint8_t kBoxKind1 = 0x10;
    static constexpr std::uint8_t kBoxKind2 = 0x20;

    KvBody() noexcept = default;
    // Leaves its context's body list, then releases the context.
    ~KvBody() override;

    std::uint32_t GetClassId() const override; // 1000020
    bool IsKindOf(std::uint32_t classId) const override;
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // The PRC type of the body's compressed form; 140 (none) here.
    virtual std::uint32_t GetCompressedPRCType() const;

    // The same context: 0. Else the body leaves its old context (whose failure is answered) and, unless the new
    // one is null, joins the new one (whose failure is answered) and holds it. 0.
    std::int32_t SetTopoContext(KvTopoContext* context);
    KvTopoContext* GetTopoContext() const { return m_context.Get(); }
    // With a context: -1 when its behaviour differs, else the body holds it. Without: a new context of that
    // behaviour. Then the context lists the body; 0.
    std::int32_t BindToContext(KvTopoContext* context, std::uint8_t behaviour);

    // The context's scale (1.0 without context) and tolerance (0.0 without context).
    double GetContextScale() const;
    double GetContextTolerance() const;
    // No context: 0. A context of this body alone takes the scale (0); one of another single body: -1. A shared
    // context: 0 when its scale equals the value, else -1 (also for NaN).
    std::int32_t SetContextScale(const double& value);
    // The context's compressed-data flag; the body must have a context.
    std::uint8_t IsFromCompressedData() const;
    // Nothing without context.
    void SetFromCompressedData(std::uint8_t flag);

    // The item that holds the body (a B-rep model or a curve item): an upward link, not counted. Null until an
    // item takes the body; an item that goes clears it while it still names that item.
    KvStep* GetOwner() const { return m_owner; }
    void SetOwner(KvStep* owner) { m_owner = owner; }
    void ForgetOwner(const KvStep* owner) {
        if (m_owner == owner)
            m_owner = nullptr;
    }

    std::uint8_t flags = 0;

private:
    KvHandleT<KvTopoContext> m_context;
    KvStep* m_owner = nullptr;
};
