// Reading one PRC math function by its type code, checked against the family the caller expects.
#pragma once

#include <cstdint>

class KvgCountedObjectWithType;
class KvgDeserialization;

// Families a caller can ask for: any function, any of one variable, any of 3D space, the linear one.
inline constexpr std::uint32_t kKvgAnyMathFunction = 10000;
inline constexpr std::uint32_t kKvgMathFunction1dFamily = 14500;
inline constexpr std::uint32_t kKvgMathFunction3dFamily = 14550;
inline constexpr std::uint32_t kKvgLinearMathFunction3dFamily = 14551;

// Reads the type code and the function it names into out (a KvgMathFunction1d or KvgMathFunction3d the caller
// owns, count 0). Code 0 is success with no function; a code outside the table is read past by the file's schema,
// success with no function. A function outside the family, an unreadable record or a record nested deeper than the
// reader's nesting limit (fractions, combinations and non-linear transforms hold functions) fails: nothing
// returned, the failure reported with 0xFFFFFFFF.
[[nodiscard]] bool ReadMathFunction(KvgDeserialization& reader, std::uint32_t family, KvgCountedObjectWithType*& out);
