// The parameter record that the tessellate operations of B-rep models and curves carry beside their graphic
// parameters.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvCascadedAttributes.h"
#include "KvKernel/step30/KvMatrix.h"

#include <cstdint>

// Made and destroyed around one tessellate operation; nothing reads its values. Answers the base's class id
// (1000040) and PRC type 0.
class KvMarkupTessParam : public KvMemoryManageableObject {
public:
    KvMarkupTessParam() = default;
    ~KvMarkupTessParam() override;
    KvMarkupTessParam(const KvMarkupTessParam&) = delete;
    KvMarkupTessParam& operator=(const KvMarkupTessParam&) = delete;

    const KvString& GetUnit() const { return m_unit; }
    const KvMatrix& GetMatrix() const { return m_matrix; }
    KvCascadedAttributes& GetAttributes() { return m_attributes; }
    KvgArrayOfHandle& GetItems() { return m_items; }

private:
    // The settings as made: the fields marked maybe_unused are held with their initial values and read by nothing.
    [[maybe_unused]] double m_scale = 1.0;
    [[maybe_unused]] float m_floatScale = 1.0f;
    [[maybe_unused]] std::uint8_t m_bytesA[3] = {};
    [[maybe_unused]] std::uint8_t m_bytesB[3] = {};
    [[maybe_unused]] std::uint8_t m_block[24] = {};
    [[maybe_unused]] std::uint64_t m_wordsA[2] = {};
    [[maybe_unused]] std::uint32_t m_wordA = 0;
    [[maybe_unused]] std::int32_t m_indicesA[2] = {-1, -1};
    [[maybe_unused]] std::uint16_t m_shortA = 0;
    [[maybe_unused]] std::uint16_t m_shortB = 1;
    [[maybe_unused]] std::uint16_t m_shortC = 10;
    [[maybe_unused]] std::uint8_t m_byteA = 1;
    [[maybe_unused]] std::uint8_t m_byteB = 0xFF;
    [[maybe_unused]] std::uint32_t m_wordsB[4] = {0, 4, 2, 0};
    KvString m_unit{u"mm"};
    [[maybe_unused]] std::uint8_t m_blockB[12] = {};
    [[maybe_unused]] float m_floatB = 1.0f;
    [[maybe_unused]] std::int32_t m_indexB = -1;
    [[maybe_unused]] std::uint32_t m_wordC = 0;
    KvString m_textA{u""};
    KvString m_textB{u""};
    [[maybe_unused]] std::uint32_t m_wordD = 0;
    [[maybe_unused]] std::int32_t m_indicesC[2] = {-1, -1};
    [[maybe_unused]] std::uint64_t m_wordE = 0;
    [[maybe_unused]] double m_doubleB = 1.0;
    [[maybe_unused]] std::uint8_t m_byteC = 1;
    [[maybe_unused]] std::uint8_t m_bytesC[9] = {};
    KvMatrix m_matrix;
    KvCascadedAttributes m_attributes;
    [[maybe_unused]] std::uint32_t m_wordF = 1;
    [[maybe_unused]] double m_range[4] = {1.0, 0.0, -1.0, 0.0};
    [[maybe_unused]] std::uint64_t m_wordG = 0;
    KvgArrayOfHandle m_items;
};
