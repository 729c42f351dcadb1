// Test-only recorder of the kernel error reports made while it lives.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"

#include <string>
#include <vector>

class KernelErrorRecorder {
public:
    // One report: its code and the source position it named (an empty file for none).
    struct Report {
        KvStatus code;
        std::u16string sourceFile;
        int line;
    };

    KernelErrorRecorder() : m_previous(SetKernelErrorObserver(&Record)) { Clear(); }
    ~KernelErrorRecorder() { SetKernelErrorObserver(m_previous); }
    KernelErrorRecorder(const KernelErrorRecorder&) = delete;
    KernelErrorRecorder& operator=(const KernelErrorRecorder&) = delete;

    // The codes reported since the recorder was made (or last cleared), in order.
    const std::vector<KvStatus>& GetCodes() const { return Codes(); }
    // The same reports with their source positions.
    const std::vector<Report>& GetReports() const { return Reports(); }
    void Clear() {
        Codes().clear();
        Reports().clear();
    }

private:
    static std::vector<KvStatus>& Codes() {
        static std::vector<KvStatus> codes;
        return codes;
    }
    static std::vector<Report>& Reports() {
        static std::vector<Report> reports;
        return reports;
    }
    static void Record(KvStatus code, const char16_t* sourceFile, int line) {
        Codes().push_back(code);
        Reports().push_back({code, sourceFile ? std::u16string(sourceFile) : std::u16string(), line});
    }

    KvKernelErrorObserver m_previous;
};
