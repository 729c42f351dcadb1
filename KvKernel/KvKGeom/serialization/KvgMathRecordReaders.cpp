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

#include <cstdlib>

namespace {

constexpr std::uint32_t kFunction1dBase = 901;
constexpr std::uint32_t kFunction3dBase = 910;
constexpr std::uint32_t kLawRecord = 920;

[[nodiscard]] bool ReadDoubles(KvgDeserialization& reader, double* values, int n) {
    for (int i = 0; i < n; ++i)
        if (!reader.ReadDouble(values[i]))
            return KV_READ_FAIL(reader);
    return true;
}

[[nodiscard]] bool ReadPolynom(KvgDeserialization& reader, KvgMathPolynom1d& function) {
    std::uint32_t n = 0;
    if (!reader.ReadUnsignedInteger(n))
        return KV_READ_FAIL(reader);
    return ReadCountedValues(reader, n, 2, function.GetCoefficients(),
                             [](KvgDeserialization& r, double& c) { return r.ReadDouble(c); }) ||
           KV_READ_FAIL(reader, kKvReadStatusKept);
}

[[nodiscard]] bool ReadCombination(KvgDeserialization& reader, KvgMathCombination1d& function) {
    std::uint32_t n = 0;
    KvgArrayOfDouble& coefficients = function.GetCoefficients();
    // A pair holds a Double and a function code: at least eleven bits.
    if (!reader.ReadUnsignedInteger(n) || !CheckArrayCount(reader, coefficients, n, 11))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    for (std::uint32_t i = 0; i < n; ++i) {
        double c = 0.0;
        KvgOwnedMathFunction1d item;
        if (!reader.ReadDouble(c))
            return KV_READ_FAIL(reader);
        ReserveInSteps(coefficients, n);
        coefficients.Append(c);
        if (!ReadMathFunction1dField(reader, item))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        function.GetFunctions().push_back(std::move(item));
    }
    return true;
}

[[nodiscard]] bool ReadFunction1dRecord(KvgDeserialization& reader, std::uint32_t code, KvgOwnedMathFunction1d& out) {
    if (!reader.ReadSchemaExtension(kFunction1dBase))
        return KV_READ_FAIL(reader);
    switch (code) {
    case 902: {
        auto function = std::make_unique<KvgMathPolynom1d>();
        if (!ReadPolynom(reader, *function))
            return false;
        out = std::move(function);
        break;
    }
    case 903: {
        double v[4] = {};
        if (!ReadDoubles(reader, v, 4))
            return false;
        out = std::make_unique<KvgMathTrigonometric1d>(v[0], v[1], v[2], v[3]);
        break;
    }
    case 904: {
        auto function = std::make_unique<KvgMathFraction1d>();
        if (!ReadMathFunction1dField(reader, function->GetNumerator()) ||
            !ReadMathFunction1dField(reader, function->GetDenominator()))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        out = std::move(function);
        break;
    }
    case 905: {
        double v[5] = {};
        if (!ReadDoubles(reader, v, 5))
            return false;
        out = std::make_unique<KvgMathArctanCos1d>(v[0], v[1], v[2], v[3], v[4]);
        break;
    }
    case 906: {
        auto function = std::make_unique<KvgMathCombination1d>();
        if (!ReadCombination(reader, *function))
            return false;
        out = std::move(function);
        break;
    }
    default:
        return KV_READ_FAIL(reader);
    }
    return reader.ReadSchemaExtension(code) || KV_READ_FAIL(reader);
}

[[nodiscard]] bool ReadLinearTransfo(KvgDeserialization& reader, std::unique_ptr<KvgMathFunction3d>& out) {
    double matrix[9] = {};
    double translation[3] = {};
    if (!ReadDoubles(reader, matrix, 9) || !ReadDoubles(reader, translation, 3))
        return false;
    out = std::make_unique<KvgLinearTransfo3d>(matrix, translation);
    return true;
}

// A field of the non-linear transform: empty or a linear transform.
[[nodiscard]] bool ReadLinearPart(KvgDeserialization& reader, std::unique_ptr<KvgLinearTransfo3d>& out) {
    std::unique_ptr<KvgMathFunction3d> read;
    if (!ReadMathFunction3dField(reader, read))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (read && !read->IsKindOf(KvgLinearTransfo3d::kClassId))
        return KV_READ_FAIL(reader);
    out.reset(static_cast<KvgLinearTransfo3d*>(read.release()));
    return true;
}

[[nodiscard]] bool ReadNonLinearTransfo(KvgDeserialization& reader, std::unique_ptr<KvgMathFunction3d>& out) {
    auto function = std::make_unique<KvgNonLinearTransfo3d>();
    double wrap = 0.0;
    double stored = 0.0;
    std::int16_t integers[3] = {};
    if (!ReadLinearPart(reader, function->GetInner()) || !ReadLinearPart(reader, function->GetOuter()))
        return false;
    if (!reader.ReadDouble(wrap) || !reader.ReadDouble(stored))
        return KV_READ_FAIL(reader);
    for (std::int16_t& value : integers) {
        std::int32_t read = 0;
        if (!reader.ReadInteger(read))
            return KV_READ_FAIL(reader);
        value = static_cast<std::int16_t>(read);
    }
    function->SetWrapFactor(wrap);
    function->SetStoredValues(stored, integers);
    out = std::move(function);
    return true;
}

[[nodiscard]] bool ReadFunction3dRecord(KvgDeserialization& reader, std::uint32_t code,
                                        std::unique_ptr<KvgMathFunction3d>& out) {
    if (!reader.ReadSchemaExtension(kFunction3dBase))
        return KV_READ_FAIL(reader);
    const bool read = code == 911 ? ReadLinearTransfo(reader, out) : ReadNonLinearTransfo(reader, out);
    if (!read)
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return reader.ReadSchemaExtension(code) || KV_READ_FAIL(reader);
}

bool IsFunction1dCode(std::uint32_t code) {
    return code >= 902 && code <= 906;
}

bool IsFunction3dCode(std::uint32_t code) {
    return code == 911 || code == 912;
}

// A function field of one family: the code, then its record; a code of the other family, or of no class, fails.
template <class Owned>
[[nodiscard]] bool ReadFunctionField(KvgDeserialization& reader, bool (*inFamily)(std::uint32_t),
                                     bool (*readRecord)(KvgDeserialization&, std::uint32_t, Owned&), Owned& out) {
    out.reset();
    std::uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(code))
        return KV_READ_FAIL(reader);
    if (code == 0)
        return true;
    if (!inFamily(code))
        return KV_READ_FAIL(reader);
    KvgNestedRecord nested(reader, nullptr);
    if (!nested.Entered())
        return KV_READ_FAIL(reader);
    Owned read;
    if (!readRecord(reader, code, read))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    out = std::move(read);
    return true;
}

// Restores the law helper slot and frees what the parse used, whatever the outcome.
class LawParse {
public:
    LawParse() = default;
    ~LawParse() {
        if (m_installed)
            ClearCurrentLawHelper();
    }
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
    table.Resize(static_cast<std::uint32_t>(read.size()));
    for (std::size_t i = 0; i < read.size(); ++i)
        table[static_cast<int>(i)] = read[i];
    return true;
}

} // namespace

[[nodiscard]] bool ReadMathFunctionRecord(KvgDeserialization& reader, std::uint32_t code) {
    KvgOwnedMathFunction1d function1d;
    std::unique_ptr<KvgMathFunction3d> function3d;
    return ReadMathFunctionRecord(reader, code, function1d, function3d);
}

[[nodiscard]] bool ReadMathFunctionRecord(KvgDeserialization& reader, std::uint32_t code,
                                          KvgOwnedMathFunction1d& function1d,
                                          std::unique_ptr<KvgMathFunction3d>& function3d) {
    if (code == kFunction1dBase || code == kFunction3dBase)
        return reader.ReadSchemaExtension(code) || KV_READ_FAIL(reader);
    KvgNestedRecord nested(reader, nullptr);
    if (!nested.Entered())
        return KV_READ_FAIL(reader);
    if (IsFunction1dCode(code))
        return ReadFunction1dRecord(reader, code, function1d) || KV_READ_FAIL(reader, kKvReadStatusKept);
    if (IsFunction3dCode(code))
        return ReadFunction3dRecord(reader, code, function3d) || KV_READ_FAIL(reader, kKvReadStatusKept);
    return KV_READ_FAIL(reader);
}

[[nodiscard]] bool ReadMathFunction1dField(KvgDeserialization& reader, KvgOwnedMathFunction1d& out) {
    return ReadFunctionField(reader, IsFunction1dCode, ReadFunction1dRecord, out);
}

[[nodiscard]] bool ReadMathFunction3dField(KvgDeserialization& reader, std::unique_ptr<KvgMathFunction3d>& out) {
    return ReadFunctionField(reader, IsFunction3dCode, ReadFunction3dRecord, out);
}

[[nodiscard]] bool ReadLaw(KvgDeserialization& reader, KvgLawHandle& out, KvgLawList* list) {
    out = nullptr;
    std::uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(type))
        return KV_READ_FAIL(reader);
    if (type == 0)
        return true;
    if (type != kLawRecord)
        return KV_READ_FAIL(reader);
    return ReadLawRecord(reader, out, list);
}

[[nodiscard]] bool ReadLawRecord(KvgDeserialization& reader, KvgLawHandle& out, KvgLawList* list) {
    out = nullptr;
    KvHandleT<KvgLawStringHelper> helper(new KvgLawStringHelper);
    if (!reader.ReadString(helper->GetText()))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (!ReadGeometryTable(reader, true, helper->GetCurves()) ||
        !ReadGeometryTable(reader, false, helper->GetSurfaces()))
        return false;
    if (!reader.ReadSchemaExtension(kLawRecord))
        return KV_READ_FAIL(reader);

    LawParse parse;
    if (!parse.Install(helper.Get()))
        return KV_READ_FAIL(reader);
    KvHandleT<KvgLawParser> parser(new KvgLawParser(CreateLawForFunction));
    if (parser->DefineKeywords() != kKvOk)
        return KV_READ_FAIL(reader);
    // The text goes to the parser as UTF-8.
    std::unique_ptr<char, decltype(&std::free)> text(helper->GetText().ToUtf8(), &std::free);
    KvgLawList local;
    KvgLawList& laws = list ? *list : local;
    KvgLawHandle parsed;
    if (parser->Parse(text ? text.get() : "", parsed, laws) != kKvOk || !parsed)
        return KV_READ_FAIL(reader);
    KvgLawHandle simplified;
    if (parsed->Simplify(simplified) == kKvOk && simplified)
        out = simplified;
    else
        out = parsed;
    return true;
}
