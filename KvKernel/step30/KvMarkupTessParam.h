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
    double m_scale = 1.0;
    float m_floatScale = 1.0f;
    std::uint8_t m_bytesA[3] = {};
    std::uint8_t m_bytesB[3] = {};
    std::uint8_t m_block[24] = {};
    std::uint64_t m_wordsA[2] = {};
    std::uint32_t m_wordA = 0;
    std::int32_t m_indicesA[2] = {-1, -1};
    std::uint16_t m_shortA = 0;
    std::uint16_t m_shortB = 1;
    std::uint16_t m_shortC = 10;
    std::uint8_t m_byteA = 1;
    std::uint8_t m_byteB = 0xFF;
    std::uint32_t m_wordsB[4] = {0, 4, 2, 0};
    KvString m_unit{u"mm"};
    std::uint8_t m_blockB[12] = {};
    float m_floatB = 1.0f;
    std::int32_t m_indexB = -1;
    std::uint32_t m_wordC = 0;
    KvString m_textA{u""};
    KvString m_textB{u""};
    std::uint32_t m_wordD = 0;
    std::int32_t m_indicesC[2] = {-1, -1};
    std::uint64_t m_wordE = 0;
    double m_doubleB = 1.0;
    std::uint8_t m_byteC = 1;
    std::uint8_t m_bytesC[9] = {};
    KvMatrix m_matrix;
    KvCascadedAttributes m_attributes;
    std::uint32_t m_wordF = 1;
    double m_range[4] = {1.0, 0.0, -1.0, 0.0};
    std::uint64_t m_wordG = 0;
    KvgArrayOfHandle m_items;
};
