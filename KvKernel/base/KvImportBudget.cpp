/*
 * Measures what an import holds as the kernel's per-thread byte count less a base taken at
 * installation, plus the host bytes reported by callers. The scoped object sets that base and the
 * thread-local pointer, which the two free functions read, so a budget is visible only on the
 * thread that installed it.
 */
#include "KvKernel/base/KvImportBudget.h"

#include "KvKernel/base/KvgMemory.h"

namespace {

thread_local KvImportBudget* t_budget = nullptr;

} // namespace

std::int64_t KvImportBudget::GetKernelBytes() const {
    return GetThreadKernelBytes() - m_kernelBase;
}

std::uint64_t KvImportBudget::GetHeldBytes() const {
    const std::int64_t kernel = GetKernelBytes();
    // A net kernel count below zero is taken as 0, so older blocks given back never offset host
    // bytes.
    return (kernel > 0 ? std::uint64_t(kernel) : 0) + m_hostBytes;
}

bool KvImportBudget::Fits(std::uint64_t bytes, std::uint64_t reserve) const {
    if (m_ceiling == 0)
        return true;
    const std::uint64_t held = GetHeldBytes();
    // Testing the reserve first keeps the subtraction from wrapping. With a ceiling of 800, a
    // reserve of 100 and 650 held, 50 more bytes fit and 51 do not.
    if (reserve >= m_ceiling || held >= m_ceiling - reserve)
        return false;
    return bytes <= m_ceiling - reserve - held;
}

bool KvImportBudget::FitsOptionalWork(std::uint64_t bytes) const {
    const std::uint64_t wanted = bytes > UINT64_MAX - m_expectedBytes ? UINT64_MAX : bytes + m_expectedBytes;
    return Fits(wanted, GetSceneReserve());
}

void KvImportBudget::ExpectHostBytes(std::uint64_t bytes) {
    m_expectedBytes = bytes > UINT64_MAX - m_expectedBytes ? UINT64_MAX : m_expectedBytes + bytes;
}

bool KvImportBudget::TakeHostBytes(std::uint64_t bytes) {
    if (!Fits(bytes))
        return false;
    m_hostBytes += bytes;
    return true;
}

void KvImportBudget::AddHostBytes(std::uint64_t bytes) {
    m_hostBytes = bytes > UINT64_MAX - m_hostBytes ? UINT64_MAX : m_hostBytes + bytes;
}

KvScopedImportBudget::KvScopedImportBudget(KvImportBudget& budget) : m_previous(t_budget) {
    budget.m_kernelBase = GetThreadKernelBytes();
    t_budget = &budget;
}

KvScopedImportBudget::~KvScopedImportBudget() {
    t_budget = m_previous;
}

KvImportBudget* GetImportBudget() {
    return t_budget;
}

bool ImportBudgetFitsOptionalWork(std::uint64_t bytes) {
    const KvImportBudget* budget = t_budget;
    return !budget || budget->FitsOptionalWork(bytes);
}
