// The body base of the B-rep topology: its topology context.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvTopoItem.h"

#include <cstdint>

class KvBody : public KvTopoItem {
public:
    static constexpr std::uint32_t kClassId = 1000020;

    KvBody() noexcept = default;
    // Leaves its context's body list, then releases the context.
    ~KvBody() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    // The same context: 0. Else the body leaves its old context (whose failure is answered) and, unless the new
    // one is null, joins the new one (whose failure is answered) and holds it. 0.
    std::int32_t SetTopoContext(KvTopoContext* context);
    KvTopoContext* GetTopoContext() const { return m_context.Get(); }

    std::uint8_t flags = 0;

private:
    KvHandleT<KvTopoContext> m_context;
};
