// The face record classes of the compressed reader by surface kind: an intermediate class per surface and its
// Iso and Ana forms. Their own fields and reads come with the face decoding.
#pragma once

#include "KvKernel/step30/serialization/qz/KvQZFace.h"

#include <cstdint>

class KvQZPlane : public KvQZFace {
public:
    static constexpr std::uint32_t kClassId = 1001161;

    KvQZPlane() noexcept = default;
    ~KvQZPlane() override;

    std::uint32_t GetClassId() const override;           // 1001161
    bool IsKindOf(std::uint32_t classId) const override; // 1001161, 1001142, 1000040
};

class KvQZCylinder : public KvQZFace {
public:
    static constexpr std::uint32_t kClassId = 1001162;

    KvQZCylinder() noexcept = default;
    ~KvQZCylinder() override;

    std::uint32_t GetClassId() const override;           // 1001162
    bool IsKindOf(std::uint32_t classId) const override; // 1001162, 1001142, 1000040
};

class KvQZTorus : public KvQZFace {
public:
    static constexpr std::uint32_t kClassId = 1001163;

    KvQZTorus() noexcept = default;
    ~KvQZTorus() override;

    std::uint32_t GetClassId() const override;           // 1001163
    bool IsKindOf(std::uint32_t classId) const override; // 1001163, 1001142, 1000040
};

class KvQZSphere : public KvQZFace {
public:
    static constexpr std::uint32_t kClassId = 1001164;

    KvQZSphere() noexcept = default;
    ~KvQZSphere() override;

    std::uint32_t GetClassId() const override;           // 1001164
    bool IsKindOf(std::uint32_t classId) const override; // 1001164, 1001142, 1000040
};

class KvQZCone : public KvQZFace {
public:
    static constexpr std::uint32_t kClassId = 1001165;

    KvQZCone() noexcept = default;
    ~KvQZCone() override;

    std::uint32_t GetClassId() const override;           // 1001165
    bool IsKindOf(std::uint32_t classId) const override; // 1001165, 1001142, 1000040
};

class KvQZBSplineSurface : public KvQZFace {
public:
    static constexpr std::uint32_t kClassId = 1001169;

    KvQZBSplineSurface() noexcept = default;
    ~KvQZBSplineSurface() override;

    std::uint32_t GetClassId() const override;           // 1001169
    bool IsKindOf(std::uint32_t classId) const override; // 1001169, 1001142, 1000040
};

class KvQZGenericFace : public KvQZFace {
public:
    static constexpr std::uint32_t kClassId = 1001170;

    KvQZGenericFace() noexcept = default;
    ~KvQZGenericFace() override;

    std::uint32_t GetClassId() const override;           // 1001170
    bool IsKindOf(std::uint32_t classId) const override; // 1001170, 1001142, 1000040
};

class KvQZIsoPlane : public KvQZPlane {
public:
    static constexpr std::uint32_t kClassId = 1001111;

    KvQZIsoPlane() noexcept = default;
    ~KvQZIsoPlane() override;

    std::uint32_t GetClassId() const override;           // 1001111
    bool IsKindOf(std::uint32_t classId) const override; // 1001111, then as its base
    bool IsIso() const override;                         // true
};

class KvQZAnaPlane : public KvQZPlane {
public:
    static constexpr std::uint32_t kClassId = 1001121;

    KvQZAnaPlane() noexcept = default;
    ~KvQZAnaPlane() override;

    std::uint32_t GetClassId() const override;           // 1001121
    bool IsKindOf(std::uint32_t classId) const override; // 1001121, then as its base
    bool IsIso() const override;                         // false
};

class KvQZIsoCylinder : public KvQZCylinder {
public:
    static constexpr std::uint32_t kClassId = 1001112;

    KvQZIsoCylinder() noexcept = default;
    ~KvQZIsoCylinder() override;

    std::uint32_t GetClassId() const override;           // 1001112
    bool IsKindOf(std::uint32_t classId) const override; // 1001112, then as its base
    bool IsIso() const override;                         // true
};

class KvQZAnaCylinder : public KvQZCylinder {
public:
    static constexpr std::uint32_t kClassId = 1001122;

    KvQZAnaCylinder() noexcept = default;
    ~KvQZAnaCylinder() override;

    std::uint32_t GetClassId() const override;           // 1001122
    bool IsKindOf(std::uint32_t classId) const override; // 1001122, then as its base
    bool IsIso() const override;                         // false
};

class KvQZIsoTorus : public KvQZTorus {
public:
    static constexpr std::uint32_t kClassId = 1001113;

    KvQZIsoTorus() noexcept = default;
    ~KvQZIsoTorus() override;

    std::uint32_t GetClassId() const override;           // 1001113
    bool IsKindOf(std::uint32_t classId) const override; // 1001113, then as its base
    bool IsIso() const override;                         // true
};

class KvQZAnaTorus : public KvQZTorus {
public:
    static constexpr std::uint32_t kClassId = 1001123;

    KvQZAnaTorus() noexcept = default;
    ~KvQZAnaTorus() override;

    std::uint32_t GetClassId() const override;           // 1001123
    bool IsKindOf(std::uint32_t classId) const override; // 1001123, then as its base
    bool IsIso() const override;                         // false
};

class KvQZIsoSphere : public KvQZSphere {
public:
    static constexpr std::uint32_t kClassId = 1001114;

    KvQZIsoSphere() noexcept = default;
    ~KvQZIsoSphere() override;

    std::uint32_t GetClassId() const override;           // 1001114
    bool IsKindOf(std::uint32_t classId) const override; // 1001114, then as its base
    bool IsIso() const override;                         // true
};

class KvQZAnaSphere : public KvQZSphere {
public:
    static constexpr std::uint32_t kClassId = 1001124;

    KvQZAnaSphere() noexcept = default;
    ~KvQZAnaSphere() override;

    std::uint32_t GetClassId() const override;           // 1001124
    bool IsKindOf(std::uint32_t classId) const override; // 1001124, then as its base
    bool IsIso() const override;                         // false
};

class KvQZIsoCone : public KvQZCone {
public:
    static constexpr std::uint32_t kClassId = 1001115;

    KvQZIsoCone() noexcept = default;
    ~KvQZIsoCone() override;

    std::uint32_t GetClassId() const override;           // 1001115
    bool IsKindOf(std::uint32_t classId) const override; // 1001115, then as its base
    bool IsIso() const override;                         // true
};

class KvQZAnaCone : public KvQZCone {
public:
    static constexpr std::uint32_t kClassId = 1001125;

    KvQZAnaCone() noexcept = default;
    ~KvQZAnaCone() override;

    std::uint32_t GetClassId() const override;           // 1001125
    bool IsKindOf(std::uint32_t classId) const override; // 1001125, then as its base
    bool IsIso() const override;                         // false
};

class KvQZIsoBSplineSurface : public KvQZBSplineSurface {
public:
    static constexpr std::uint32_t kClassId = 1001119;

    KvQZIsoBSplineSurface() noexcept = default;
    ~KvQZIsoBSplineSurface() override;

    std::uint32_t GetClassId() const override;           // 1001119
    bool IsKindOf(std::uint32_t classId) const override; // 1001119, then as its base
    bool IsIso() const override;                         // true
};

class KvQZAnaBSplineSurface : public KvQZBSplineSurface {
public:
    static constexpr std::uint32_t kClassId = 1001129;

    KvQZAnaBSplineSurface() noexcept = default;
    ~KvQZAnaBSplineSurface() override;

    std::uint32_t GetClassId() const override;           // 1001129
    bool IsKindOf(std::uint32_t classId) const override; // 1001129, then as its base
    bool IsIso() const override;                         // false
};

class KvQZAnaGenericFace : public KvQZGenericFace {
public:
    static constexpr std::uint32_t kClassId = 1001131;

    KvQZAnaGenericFace() noexcept = default;
    ~KvQZAnaGenericFace() override;

    std::uint32_t GetClassId() const override;           // 1001131
    bool IsKindOf(std::uint32_t classId) const override; // 1001131, then as its base
    bool IsIso() const override;                         // false
};
