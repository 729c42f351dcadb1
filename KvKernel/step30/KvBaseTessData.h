// Base of the PRC tessellation entities (type 171): the coordinates and the flags byte.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

class KvFaceTessData;
class KvDeserialization;

// Points are addressed by the offset of their x coordinate in the coordinate float array (a multiple of 3); the
// float arrays count floats, not points.
class KvBaseTessData : public KvMemoryManageableObject {
public:
    static constexpr std::uint32_t kClassId = 1000227;

    // Flags byte.
    static constexpr std::uint8_t kHasFaces = 0x01;
    static constexpr std::uint8_t kIsCalculated = 0x02;
    static constexpr std::uint8_t kHasLoops = 0x04;
    static constexpr std::uint8_t kStoredCompressed = 0x80;

    ~KvBaseTessData() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;
    // The type 171 part: the is-calculated flag and the coordinates; 1, or 0 on a read failure.
    [[nodiscard]] virtual bool Read(KvDeserialization& context);
    // Every tessellation class answers -1; nothing in the import calls it.
    virtual int Reserved() const;
    virtual std::uint64_t GetNumberOfTriangles() const;
    virtual std::uint64_t GetNumberOfTriangleEntities() const;
    // The count that GetFaceTessDataArray gives.
    virtual std::uint32_t GetNumberOfFaceTessData() const;
    virtual std::uint32_t GetFaceTessDataCount() const;
    virtual KvFaceTessData* GetFaceTessData(int index);
    virtual KvFaceTessData* GetFaceTessDataArray(std::uint32_t& count);
    virtual const KvFaceTessData* GetFaceTessDataArray(std::uint32_t& count) const;
    virtual const float* GetNormalCoordinates() const;
    virtual std::uint32_t GetNumberOfNormalCoordinates() const;
    virtual KvgArrayOfUInt* GetTriangulatedIndices();
    virtual KvgArrayOfUInt* GetWireIndices();
    virtual KvgArrayOfUInt* GetWireTessIndices();
    virtual const float* GetTextureCoordinates() const;
    virtual std::uint32_t GetNumberOfTextureCoordinates() const;
    // Empties the coordinates.
    virtual void Clear();

    KvgArrayOfFloat& GetCoordinates() { return m_coordinates; }
    const KvgArrayOfFloat& GetCoordinates() const { return m_coordinates; }
    std::uint8_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint8_t flags) { m_flags = flags; }
    bool HasFlag(std::uint8_t flag) const { return (m_flags & flag) != 0; }
    void SetFlag(std::uint8_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }

protected:
    // Made only as part of a subclass.
    KvBaseTessData() = default;
    KvBaseTessData(const KvBaseTessData&) = default;
    KvBaseTessData& operator=(const KvBaseTessData&) = default;

private:
    KvgArrayOfFloat m_coordinates;
    std::uint8_t m_flags = 0;
};
