// The kernel's arrays of plain values: bytes, integers, floats, doubles, 2D and 3D points and raw pointers.
#pragma once

#include "KvKernel/base/KvgArray.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

class KvgArrayOfByte : public KvgArray<std::uint8_t, kKvgNoArrayLimit> {
public:
    using KvgArray::KvgArray;
};

class KvgArrayOfUShort : public KvgArray<std::uint16_t, 0x7FFFFFFFu> {
public:
    using KvgArray::KvgArray;
};

class KvgArrayOfUInt : public KvgArray<std::uint32_t, 0x3FFFFFFFu> {
public:
    using KvgArray::KvgArray;
};

// The integer arrays of the base-types additional data.
class KvgArrayOfInt : public KvgArray<std::int32_t, 0x3FFFFFFFu> {
public:
    using KvgArray::KvgArray;
};

class KvgArrayOfFloat : public KvgArray<float, 0x3FFFFFFFu> {
public:
    using KvgArray::KvgArray;
};

class KvgArrayOfDouble : public KvgArray<double, 0x1FFFFFFFu> {
public:
    using KvgArray::KvgArray;
};

class KvgArrayOfVector2d : public KvgArray<KvgVector2d, 0xFFFFFFFu> {
public:
    using KvgArray::KvgArray;
};

class KvgArrayOfVector3d : public KvgArray<KvgVector3d, 0xAAAAAAAu> {
public:
    using KvgArray::KvgArray;
};

// Raw pointers, not owned; the array's sizes are computed in 64 bits, so it has no limit of its own.
class KvgArrayOfPointer : public KvgArray<void*, kKvgNoArrayLimit> {
public:
    using KvgArray::KvgArray;
};
