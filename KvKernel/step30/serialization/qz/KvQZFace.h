// Base of the compressed face records, and the creation of a face from its record kind.
#pragma once

#include "KvKernel/step30/serialization/qz/KvTarget.h"

#include <cstdint>

class KvFace;
class KvQZBrepDataReader;
class KvQZDeserialization;

// Holds the reader's face kind for the face being read and puts -1 back however the read ends.
class KvQZFaceKindScope {
public:
    KvQZFaceKindScope(KvQZDeserialization& qz, std::int32_t kind);
    KvQZFaceKindScope(const KvQZFaceKindScope&) = delete;
    KvQZFaceKindScope& operator=(const KvQZFaceKindScope&) = delete;
    ~KvQZFaceKindScope();

private:
    KvQZDeserialization& m_qz;
};

class KvQZFace : public KvTarget {
public:
    static constexpr std::uint32_t kClassId = 1001142;

    KvQZFace() noexcept = default;
    ~KvQZFace() override;

    std::uint32_t GetClassId() const override;           // 1001142
    bool IsKindOf(std::uint32_t classId) const override; // 1001142, 1000040

    // True in the Iso classes (their surface comes from the face's first edges while the face is read).
    virtual bool IsIso() const = 0;
    // Builds the face's kernel surface and sets it on the face.
    virtual bool BuildSurface(KvFace* face);
    // The face's orientation bit and its topology; the classes read their own fields first, then call this.
    [[nodiscard]] virtual bool Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                                    std::uint8_t& orientation);
};

// Reads one face record and its topology into the new face: the kind, the record of its face class, the record's
// read; Iso records are listed, the others linked to the face; a face of one loop gets outer loop 0. A kind without
// a face class sets status 1, a failed allocation status 2.
[[nodiscard]] bool CreateQZFace(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                                std::uint8_t& orientation);
