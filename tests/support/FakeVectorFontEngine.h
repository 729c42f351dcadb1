// A scripted vector-font engine for unit tests: it defines the engine's functions, answers from a family list the
// test sets up and logs every call. Linked (instead of libVyxUtils.so) into the font manager's tests.
#pragma once

#include "platform/vyxutils/VyxUtils.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FakeFace {
    std::u16string name;
    std::uint8_t kind;
};

class FakeVectorFontEngine {
public:
    // Metrics of every font, per point of its size; advances per character.
    static constexpr float kAscentPerPoint = 0.75f;
    static constexpr float kDescentPerPoint = 0.25f;
    static constexpr float kReferenceHeightPerPoint = 0.5f;
    static constexpr float kAdvancePerPoint = 0.6f;
    static constexpr float kScalePixel = 2.0f;

    static FakeVectorFontEngine& Get();

    // No families, no fonts, empty log.
    void Reset();
    // A family record as the engine lists it, in call order.
    void AddFamily(const std::u16string& name, const std::vector<FakeFace>& faces, std::uint8_t engineByte = 0);
    // vf_GetFontFamilyStructs answers a null array (and this count) when set.
    void AnswerNullRecords(int count) {
        m_nullRecords = true;
        m_nullCount = count;
    }

    // One line per call, e.g. "vf_GetVectorFont Selvane Pro 12 -> 1".
    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // Whether any logged call starts with the text.
    bool Called(const std::string& prefix) const;
    // The last parameters and text vf_Render received, byte for byte.
    const VfRenderParams& LastRenderParams() const { return m_lastParams; }

    // What the engine's functions do.
    int GetFamilies(VfFamilyRecord** records);
    std::uint32_t CreateFont(const char16_t* face, std::uint16_t size);
    bool Exists(std::uint32_t id) const { return m_fonts.count(id) != 0; }
    std::uint16_t PointSize(std::uint32_t id) const;
    void Log(const std::string& line) { m_calls.push_back(line); }
    void Destroy(std::uint32_t id) { m_fonts.erase(id); }
    void SetLastRenderParams(const VfRenderParams& p) { m_lastParams = p; }
    void EndInstance() { m_fonts.clear(); }

private:
    std::vector<VfFamilyRecord> m_records;
    bool m_nullRecords = false;
    int m_nullCount = 0;
    std::map<std::uint32_t, std::uint16_t> m_fonts; // id -> point size
    std::uint32_t m_nextId = 1;
    std::vector<std::string> m_calls;
    VfRenderParams m_lastParams = {};
};

// UTF-8 of a UTF-16 text (for logs and messages).
std::string FakeEngineUtf8(const char16_t* text);
