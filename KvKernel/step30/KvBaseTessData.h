// Base of the PRC tessellation entities (type 171): the coordinates and the flags byte.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

class KvFaceTessData;
class KvDeserialization;

// Points are addressed by the offset of their x coordinate in the coordinate float array (a multiple of 3); the
// float arrays count floats, not points. The virtual operations are declared in their slot order (0 to 3 are those
// of the kernel object root).
class KvBaseTessData : public KvMemoryManageableObject {
public:
    static constexpr std::uint32_t kClassId = 1000227;

    // Flags byte.
    static constexpr std::uint8_t kHasFaces = 0x01;
    static constexpr std::uint8_t kIsCalculated = 0x02;
    static constexpr std::uint8_t kHasLoops = 0x04;
    static constexpr std::uint8_t kStoredCompressed = 0x80;

    ~KvBaseTessData() override;

    std::uint32_t GetClassId() const override;           // 1
    bool IsKindOf(std::uint32_t classId) const override; // 2
    std::uint32_t GetPRCType() const override;           // 3
    // The type 171 part: the is-calculated flag and the coordinates; 1, or 0 on a read failure.
    [[nodiscard]] virtual bool Read(KvDeserialization& context); // 4
    // Slot 5: its meaning is not settled; every tessellation class answers -1.
    virtual int Reserved() const;                              // 5
    virtual std::uint64_t GetNumberOfTriangles() const;        // 6
    virtual std::uint64_t GetNumberOfTriangleEntities() const; // 7
    // The count that GetFaceTessDataArray gives.
    virtual std::uint32_t GetNumberOfFaceTessData() const;                          // 8
    virtual std::uint32_t GetFaceTessDataCount() const;                             // 9
    virtual KvFaceTessData* GetFaceTessData(int index);                             // 10
    virtual KvFaceTessData* GetFaceTessDataArray(std::uint32_t& count);             // 11
    virtual const KvFaceTessData* GetFaceTessDataArray(std::uint32_t& count) const; // 12
    virtual const float* GetNormalCoordinates() const;                              // 13
    virtual std::uint32_t GetNumberOfNormalCoordinates() const;                     // 14
    virtual KvgArrayOfUInt* GetTriangulatedIndices();                               // 15
    virtual KvgArrayOfUInt* GetWireIndices();                                       // 16
    virtual KvgArrayOfUInt* GetWireTessIndices();                                   // 17
    virtual const float* GetTextureCoordinates() const;                             // 18
    virtual std::uint32_t GetNumberOfTextureCoordinates() const;                    // 19
    // Empties the coordinates.
    virtual void Clear(); // 20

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
