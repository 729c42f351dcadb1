// Test-only recorder of the kernel error reports made while it lives.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"

#include <vector>

class KernelErrorRecorder {
public:
    KernelErrorRecorder() : m_previous(SetKernelErrorObserver(&Record)) { Codes().clear(); }
    ~KernelErrorRecorder() { SetKernelErrorObserver(m_previous); }
    KernelErrorRecorder(const KernelErrorRecorder&) = delete;
    KernelErrorRecorder& operator=(const KernelErrorRecorder&) = delete;

    // The codes reported since the recorder was made (or last cleared), in order.
    const std::vector<KvStatus>& GetCodes() const { return Codes(); }
    void Clear() { Codes().clear(); }

private:
    static std::vector<KvStatus>& Codes() {
        static std::vector<KvStatus> codes;
        return codes;
    }
    static void Record(KvStatus code, const char16_t*, int) { Codes().push_back(code); }

    KvKernelErrorObserver m_previous;
};
