// Kernel status codes, their texts and the kernel's error hook.
#pragma once

#include <cstdint>

// Kernel status code: 0 success, 0xFFFFFFFF the code of every read failure. A result the caller must look at: a
// call that drops it does not compile (warnings are errors); a status dropped on purpose is cast to void with the
// reason beside it. It converts to and from the plain code, so codes compare, switch and return as before.
class [[nodiscard]] KvStatus {
public:
    KvStatus() = default; // uninitialised like the plain code it replaces; KvStatus{} is kKvOk
    constexpr KvStatus(std::uint32_t code) : m_code(code) {}
    constexpr operator std::uint32_t() const { return m_code; }
    KvStatus& operator|=(std::uint32_t code) {
        m_code |= code;
        return *this;
    }

private:
    std::uint32_t m_code;
};

enum : std::uint32_t {
    kKvOk = 0,
    kKvVerticesMissing = 1,
    kKvCoedgeOrientation = 2,
    kKvGeometryMissing = 3,
    kKvLoopOrientation = 4,
    kKvFaceOrientation = 5,
    kKvWrongTolerances = 6,
    kKvUpdate = 7,
    kKvConsistency = 8,
    kKvConvSurface = 10,
    kKvConvUVCurve = 11,
    kKvConv3DCurve = 12,
    kKvConvNurbs = 13,
    kKvSplitAtSeams = 14,
    kKvComputeUV = 15,
    kKvCompute3D = 16,
    kKvClampUVCurve = 17,
    kKvUnitizeParam = 18,
    kKvDuplicateEntity = 19,
    kKvInvalidInput = 20,
    kKvNonConnexShell = 21,
    kKvUndefinedFct = 22,
    kKvNoBox = 100,
    kKvNullPointer = 200,
    kKvBreak = 300,
    kKvException = 301,
    kKvFullSolution = 302,
    kKvNoSolution = 303,
    kKvNotConverging = 304,
    kKvSevere = 0xFFFFFFFFu,
};

// The fixed text of a code; "Error %d" (in one process-wide buffer) for any other code.
const char* GetKernelErrorText(KvStatus code);

// The hook every read failure and many geometry failures call with their source position.
void ReportKernelError(KvStatus code, const char16_t* sourceFile, int line);

// An observer of the hook for tests: called with every report; null (the default) observes nothing. Answers the
// previous observer.
using KvKernelErrorObserver = void (*)(KvStatus code, const char16_t* sourceFile, int line);
KvKernelErrorObserver SetKernelErrorObserver(KvKernelErrorObserver observer);

// Reports a failure at the calling source position.
#define KV_REPORT_ERROR(code) ReportKernelError((code), u"" __FILE__, __LINE__)
