// The text form of one law with the tables of curves and surfaces its text refers to by position.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryRefArray.h"
#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgCountedObject.h"

#include <cstdint>

class KvgGeometry;

// The keyword or operator text of a law class in the law language, the second keyword when asked and the class
// has one; null for a class written without a keyword (numbers, variables, vector constants and opposites).
const char* GetLawKeyword(std::uint32_t classId, bool secondKeyword);

// The reader fills the text and both tables before a parse; laws append their text to it when written, numbering
// the curves they meet. Index i of a table, counted from 1, is entry i - 1 of its array. The maps know only the
// curves AddCurve numbered; the surface table is carried only.
class KvgLawStringHelper : public KvgCountedObject {
public:
    KvgLawStringHelper();
    KvgLawStringHelper(const KvgLawStringHelper&) = delete;
    KvgLawStringHelper& operator=(const KvgLawStringHelper&) = delete;
    ~KvgLawStringHelper() override;

    KvString& GetText() { return m_text; }
    const KvString& GetText() const { return m_text; }
    KvgGeometryRefArray& GetCurves() { return m_curves; }
    KvgGeometryRefArray& GetSurfaces() { return m_surfaces; }

    // The curve at the 1-based index, no reference added; null for 0 or an index past the table.
    KvgGeometry* GetCurve(std::uint32_t index) const;
    // The index of the curve: the one it already has, or the new count after appending it (one reference).
    std::uint32_t AddCurve(const KvgGeometryHandle& curve);
    // Appends the class's keyword to the text: 0, or -1 with nothing appended for a class without one.
    KvStatus AppendKeyword(std::uint32_t classId, bool secondKeyword);

    // Appends 8-bit (UTF-8) text.
    void AppendText(const char* text);
    // Appends a number as the law language writes it: "%.15g".
    void AppendNumber(double value);

private:
    KvString m_text;
    KvMapPtrToPtr m_curveMap;
    KvgGeometryRefArray m_curves;
    KvMapPtrToPtr m_surfaceMap;
    KvgGeometryRefArray m_surfaces;
};
