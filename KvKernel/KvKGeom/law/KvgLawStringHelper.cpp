/*
 * Builds the text form of a law piece by piece and numbers the curves that text refers to.
 * Keywords come from one table keyed by class id, and keywords, UTF-8 text and numbers all end up
 * appended to the same UTF-16 string. Curves sit in an array that gives them their position, while
 * a map from object to position lets a curve met twice keep its first number.
 */
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"

#include "platform/win/CodePage.h"
#include "platform/win/WideFormat.h"

#include <cstdint>
#include <string>

namespace {

struct KeywordEntry {
    std::uint32_t classId;
    const char* first;
    const char* second;
};

const KeywordEntry kKeywords[] = {
    {19002, "TRUE", "FALSE"},   {19004, "&&", nullptr},     {19005, "||", nullptr},   {19007, "==", nullptr},
    {19008, "!=", nullptr},     {19009, "<", nullptr},      {19010, ">", nullptr},    {19011, "<=", nullptr},
    {19012, ">=", nullptr},     {19017, "COS", nullptr},    {19018, "SIN", nullptr},  {19019, "TAN", nullptr},
    {19020, "LN", nullptr},     {19021, "-", nullptr},      {19023, "+", nullptr},    {19024, "-", nullptr},
    {19025, "*", nullptr},      {19026, "/", nullptr},      {19027, "POW", nullptr},  {19031, "VEC", nullptr},
    {19032, "IF", "IFELSE"},    {19033, "CURVE", "DCURVE"}, {19035, "ADD", nullptr},  {19036, "SUBST", nullptr},
    {19037, "CROSS", nullptr},  {19038, "DOT", nullptr},    {19042, "MULT", nullptr}, {19045, "TRANSFORM", nullptr},
    {19048, "TRANS", "ROTATE"},
};

} // namespace

const char* GetLawKeyword(std::uint32_t classId, bool secondKeyword) {
    for (const KeywordEntry& entry : kKeywords)
        if (entry.classId == classId)
            return secondKeyword && entry.second ? entry.second : entry.first;
    // A class id outside the table ends here, which AppendKeyword turns into its failure status.
    return nullptr;
}

KvgLawStringHelper::KvgLawStringHelper() : m_text(u""), m_curveMap(10), m_surfaceMap(10) {}

KvgLawStringHelper::~KvgLawStringHelper() = default;

KvgGeometry* KvgLawStringHelper::GetCurve(std::uint32_t index) const {
    // Zero must be refused before the subtraction below, where the unsigned index would wrap.
    if (index == 0 || index > m_curves.GetCount())
        return nullptr;
    return m_curves.GetData()[index - 1].object.Get();
}

// Curves put straight into the array through GetCurves are not in the map: with two such curves,
// adding the first one again appends it and answers 3.
std::uint32_t KvgLawStringHelper::AddCurve(const KvgGeometryHandle& curve) {
    void* known = nullptr;
    if (m_curveMap.Lookup(curve.object.Get(), known))
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(known));
    m_curves.Append(curve);
    // Counted after the append, so the first curve gets 1.
    std::uint32_t index = m_curves.GetCount();
    m_curveMap.FindOrAdd(curve.object.Get()) = reinterpret_cast<void*>(std::uintptr_t(index));
    return index;
}

KvStatus KvgLawStringHelper::AppendKeyword(std::uint32_t classId, bool secondKeyword) {
    const char* keyword = GetLawKeyword(classId, secondKeyword);
    if (!keyword)
        return 0xFFFFFFFFu;
    AppendText(keyword);
    return kKvOk;
}

void KvgLawStringHelper::AppendText(const char* text) {
    std::u16string wide = Utf8ToUtf16String(text);
    m_text.Append(static_cast<std::uint32_t>(wide.size()), wide.data());
}

// Fifteen significant digits keep 0.1 as "0.1", but a double that needs 17 digits reads back
// slightly different.
void KvgLawStringHelper::AppendNumber(double value) {
    std::u16string wide = WideFormatString(u"%.15g", value);
    m_text.Append(static_cast<std::uint32_t>(wide.size()), wide.data());
}
