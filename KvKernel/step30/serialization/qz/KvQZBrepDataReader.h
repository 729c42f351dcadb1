// The decoder of one compressed B-rep body: its header, its topology, the build after reading and its clean-up.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArrays.h"

#include <cstdint>
#include <vector>

class KvBrepData;
class KvFace;
class KvQZDeserialization;

class KvQZBrepDataReader : public KvMemoryManageableObject {
public:
    KvQZBrepDataReader(KvBrepData* body, KvQZDeserialization& qz) noexcept : m_body(body), m_qz(qz) {}
    KvQZBrepDataReader(const KvQZBrepDataReader&) = delete;
    KvQZBrepDataReader& operator=(const KvQZBrepDataReader&) = delete;
    // Removes the records linked to the body's faces and edges.
    ~KvQZBrepDataReader() override;

    // The body from its tolerance on: header, shells and faces, the build, the faces' base information, the
    // shell checks, the restored face order and the schema extension. The records are released and the pointer
    // maps deleted however it ends. true or false.
    [[nodiscard]] bool Read();

    KvBrepData* GetBody() const { return m_body; }
    KvQZDeserialization& GetQZ() const { return m_qz; }
    std::uint32_t GetIsoVertexTotal() const { return m_isoVertexTotal; }
    void SetIsoVertexTotal(std::uint32_t total) { m_isoVertexTotal = total; }
    // Every face whose record read ran, in reading order.
    KvgArrayOfPointer& GetFaceList() { return m_faces; }
    void AddFace(KvFace* face) { m_faces.Append(face); }
    // One Iso flag array per shell, in shell order over the connexes.
    std::vector<KvgArrayOfByte>& GetIsoFlagArrays() { return m_isoFlags; }
    // Grows the list to the count, keeping the arrays it holds.
    void ResizeQZFlagArrays(std::size_t count);

private:
    [[nodiscard]] bool Decode();
    [[nodiscard]] bool ReadFaceBaseInformation();
    [[nodiscard]] bool RestoreFaceOrder();

    KvBrepData* m_body;
    KvQZDeserialization& m_qz;
    std::uint32_t m_isoVertexTotal = 0;
    KvgArrayOfPointer m_faces;
    std::vector<KvgArrayOfByte> m_isoFlags;
};
