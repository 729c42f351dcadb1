#include "KvKernel/step30/tessellator/delaunay/KvDelaunayException.h"

#include "KvKernel/base/KvMessages.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"

#include <cstring>

namespace {

char16_t g_defaultText[] = u"Problem in face triangulation\n";

// A private copy of text in (length + 2) units, or null when the heap gives nothing: an exception on its way out
// must not raise another.
char16_t* CopyMessage(const char16_t* text) {
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    try {
        auto* copy = static_cast<char16_t*>(AllocateZeroed((length + 2) * sizeof(char16_t)));
        std::memcpy(copy, text, length * sizeof(char16_t));
        return copy;
    } catch (const KvgMallocException&) {
        return nullptr;
    }
}

} // namespace

char16_t* g_defaultTriangulationMessage = g_defaultText;

KvDelaunayException::KvDelaunayException(const char16_t* message)
    : m_message(CopyMessage(message ? message : g_defaultTriangulationMessage)) {}

KvDelaunayException::KvDelaunayException(const KvDelaunayException& other)
    : m_message(other.m_message ? CopyMessage(other.m_message) : nullptr) {}

KvDelaunayException::~KvDelaunayException() {
    FreeMemoryNoThrow(m_message);
}

void KvDelaunayException::Report() const {
    // The text may come from a translated catalogue: it is printed as it stands, never read as a format.
    if (m_message)
        GetReportTable().printMessage(u"%s", m_message);
}

const char16_t* GetTriangulatorMemoryMessage() {
    return GetMessageText(u"STEP:100", u"Memory allocation problem\n");
}

void ThrowTriangulatorMemoryProblem() {
    throw KvDelaunayException(GetTriangulatorMemoryMessage());
}

void ThrowTriangulationProblem() {
    throw KvDelaunayException();
}
