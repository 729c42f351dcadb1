/*
 * Reads the math-function fields and the laws that geometry records hold. Function fields go
 * through ReadMathFunction and come back as owned pointers of the right base class, while
 * ReadMathFunctionRecord starts after the type code and discards what it reads. A law is read in
 * two stages: its text and its curve and surface tables are first taken from the stream, and the
 * text is then parsed while those tables are installed as the current law helper. That slot is
 * shared outside the parser, so it is set just before the parse and cleared on return.
 */
#include "KvKernel/KvKGeom/serialization/KvgMathRecordReaders.h"

#include "KvKernel/KvKGeom/law/KvgLawCreation.h"
#include "KvKernel/KvKGeom/law/KvgLawList.h"
#include "KvKernel/KvKGeom/law/KvgLawParser.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"
#include "KvKernel/KvKGeom/mathfunction/KvgLinearTransfo3d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathArctanCos1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathCombination1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFraction1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathPolynom1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathTrigonometric1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgNonLinearTransfo3d.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgArrayReading.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"
#include "KvKernel/KvKGeom/serialization/KvgMathFunctionFactory.h"

#include <cstdlib>

namespace {

constexpr std::uint32_t kFunction1dBase = 901;
constexpr std::uint32_t kFunction3dBase = 910;
constexpr std::uint32_t kLawRecord = 920;

// The base code 901 is left out, as it has no class to make and is handled before this test.
bool IsFunction1dCode(std::uint32_t code) {
    return code >= 902 && code <= 906;
}

bool IsFunction3dCode(std::uint32_t code) {
    return code == 911 || code == 912;
}

// An empty function of the code's class; null for a code of no class.
KvgCountedObjectWithType* MakeFunction(std::uint32_t code) {
    // The same codes stand in the switch of ReadMathFunction. A new function class needs a case in
    // both, and its code must also pass one of the two range tests above.
    switch (code) {
    case 902:
        return new KvgMathPolynom1d;
    case 903:
        return new KvgMathTrigonometric1d;
    case 904:
        return new KvgMathFraction1d;
    case 905:
        return new KvgMathArctanCos1d;
    case 906:
        return new KvgMathCombination1d;
    case 911:
        return new KvgLinearTransfo3d;
    case 912:
        return new KvgNonLinearTransfo3d;
    default:
        return nullptr;
    }
}

// The record of a function of the family's class after its code, by the class's read slot.
template <class Owned>
[[nodiscard]] bool ReadFunctionRecord(KvgDeserialization& reader, std::uint32_t code, Owned& out) {
    using Function = typename Owned::element_type;
    // The cast is not checked here. It holds because the caller has matched the code to the
    // owner's type: 902 to 906 with the 1D owner, 911 and 912 with the 3D one.
    out.reset(static_cast<Function*>(MakeFunction(code)));
    if (!out)
        return KV_READ_FAIL(reader, kKvReadNoMemory);
    return out->Read(reader) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

// Restores the law helper slot and frees what the parse used, whatever the outcome.
class LawParse {
public:
    LawParse() = default;
    // The slot is cleared only if this object filled it, so a failed Install does not remove a
    // helper set by someone else.
    ~LawParse() {
        if (m_installed)
            ClearCurrentLawHelper();
    }
    // A copy would clear the slot a second time, possibly while another parse is using it.
    LawParse(const LawParse&) = delete;
    LawParse& operator=(const LawParse&) = delete;
    bool Install(KvgLawStringHelper* helper) {
        m_installed = SetCurrentLawHelper(helper) == kKvOk;
        return m_installed;
    }

private:
    bool m_installed = false;
};

[[nodiscard]] bool ReadGeometryTable(KvgDeserialization& reader, bool curves, KvgGeometryRefArray& table) {
    std::vector<KvgGeometryHandle> read;
    if (!(curves ? ReadCurveList(reader, read) : ReadSurfaceList(reader, read)))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Entry i of the list goes to entry i of the table, empty ones included, so positions stay as
    // they were in the stream.
    table.Resize(static_cast<std::uint32_t>(read.size()));
    for (std::size_t i = 0; i < read.size(); ++i)
        table[static_cast<int>(i)] = read[i];
    return true;
}

} // namespace

[[nodiscard]] bool ReadMathFunctionRecord(KvgDeserialization& reader, std::uint32_t code) {
    // The base codes have no fields and nest nothing, so they are read without counting a level.
    if (code == kFunction1dBase || code == kFunction3dBase)
        return reader.ReadSchemaExtension(code) || KV_READ_FAIL(reader);
    KvgNestedRecord nested(reader, nullptr);
    if (!nested.Entered())
        return KV_READ_FAIL(reader);
    if (IsFunction1dCode(code)) {
        // The function is owned by this local and freed on return; the read serves only to move
        // the stream past the record.
        KvgOwnedMathFunction1d read;
        return ReadFunctionRecord(reader, code, read);
    }
    if (IsFunction3dCode(code)) {
        std::unique_ptr<KvgMathFunction3d> read;
        return ReadFunctionRecord(reader, code, read);
    }
    return KV_READ_FAIL(reader);
}

[[nodiscard]] bool ReadMathFunction1dField(KvgDeserialization& reader, KvgOwnedMathFunction1d& out) {
    out.reset();
    KvgCountedObjectWithType* made = nullptr;
    if (!ReadMathFunction(reader, kKvgMathFunction1dFamily, made))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The factory has checked the family, which makes this cast valid. A null result, from code 0
    // or a code passed over by schema, leaves the field empty with success.
    out.reset(static_cast<KvgMathFunction1d*>(made));
    return true;
}

[[nodiscard]] bool ReadMathFunction3dField(KvgDeserialization& reader, std::unique_ptr<KvgMathFunction3d>& out) {
    out.reset();
    KvgCountedObjectWithType* made = nullptr;
    if (!ReadMathFunction(reader, kKvgMathFunction3dFamily, made))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    out.reset(static_cast<KvgMathFunction3d*>(made));
    return true;
}

[[nodiscard]] bool ReadLaw(KvgDeserialization& reader, KvgLawHandle& out, KvgLawList* list) {
    out = nullptr;
    std::uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(type))
        return KV_READ_FAIL(reader);
    if (type == 0)
        return true;
    // Unlike an unknown function code, an unknown law type is not passed over by schema but fails
    // the read.
    if (type != kLawRecord)
        return KV_READ_FAIL(reader);
    return ReadLawRecord(reader, out, list);
}

[[nodiscard]] bool ReadLawRecord(KvgDeserialization& reader, KvgLawHandle& out, KvgLawList* list) {
    out = nullptr;
    KvHandleT<KvgLawStringHelper> helper(new KvgLawStringHelper);
    if (!reader.ReadString(helper->GetText()))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Curves come before surfaces in the stream. Both calls have reported their own failure, so
    // false is returned as it is.
    if (!ReadGeometryTable(reader, true, helper->GetCurves()) ||
        !ReadGeometryTable(reader, false, helper->GetSurfaces()))
        return false;
    // The schema hook ends the record, so all reading from the stream is over before the parse
    // begins.
    if (!reader.ReadSchemaExtension(kLawRecord))
        return KV_READ_FAIL(reader);

    // Declared after helper, so it is destroyed before it and the slot is cleared while the helper
    // still exists. Installing only now also means that a law read within the tables has finished
    // its own parse and cleared the slot before this one fills it.
    LawParse parse;
    if (!parse.Install(helper.Get()))
        return KV_READ_FAIL(reader);
    KvHandleT<KvgLawParser> parser(new KvgLawParser(CreateLawForFunction));
    if (parser->DefineKeywords() != kKvOk)
        return KV_READ_FAIL(reader);
    // The text goes to the parser as UTF-8.
    std::unique_ptr<char, decltype(&std::free)> text(helper->GetText().ToUtf8(), &std::free);
    // Without a list from the caller the laws go to a local one, which is dropped on return.
    KvgLawList local;
    KvgLawList& laws = list ? *list : local;
    KvgLawHandle parsed;
    if (parser->Parse(text ? text.get() : "", parsed, laws) != kKvOk || !parsed)
        return KV_READ_FAIL(reader);
    // A law that cannot be simplified is no read failure; the parsed law is returned instead. out
    // is set only here, so it is null after each failure above.
    KvgLawHandle simplified;
    if (parsed->Simplify(simplified) == kKvOk && simplified)
        out = simplified;
    else
        out = parsed;
    return true;
}
