// The working record of one loop while the face tessellator samples it into stripes.
#pragma once

#include "KvKernel/KvKGeom/KvgBox2d.h"

#include <cstdint>

class KvLoop;

// One sample list of the record: an owned array (from ::operator new) and a word that starts at 65536.
struct KvLoopSampleEntry {
    void* data = nullptr;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
    std::uint32_t word = 65536;
};

// An owned array of sample entries (from new[]).
struct KvLoopSampleArray {
    KvLoopSampleEntry* entries = nullptr;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
};

// The fields in the order the tessellator fills them; only the tessellator gives meaning to the unnamed ones.
struct KvLoopSampleRecord {
    KvLoop* loop = nullptr;
    std::uint32_t value = 0;
    KvgBox2d box;
    std::uint8_t flag0 = 0;
    std::uint8_t flag1 = 0;
    std::uint64_t value0 = 0;
    std::uint64_t value1 = 0;
    std::uint8_t flag2 = 0;
    std::uint8_t zero = 0;
    std::int32_t minusOne = -1;
    std::uint32_t unsignedZero = 0;
    KvLoopSampleArray samples;
    KvLoopSampleArray second;
    double workingTolerance = 0.0;
    std::uint64_t value2 = 0;
    double givenTolerance = 0.0;

    KvLoopSampleRecord() = default;
    KvLoopSampleRecord(const KvLoopSampleRecord&) = delete;
    KvLoopSampleRecord& operator=(const KvLoopSampleRecord&) = delete;
    // Frees the second array, then the sample entries.
    ~KvLoopSampleRecord();
};

// Fills the record; the working tolerance is the given one while body tolerances are in use, else the
// tessellation thickness.
void InitLoopSampleRecord(KvLoopSampleRecord& record, KvLoop* loop, std::uint32_t value, std::uint8_t flag0,
                          std::uint8_t flag1, const KvgBox2d& box, std::uint64_t value0, std::uint64_t value1,
                          std::uint8_t flag2, std::uint64_t value2, double tolerance);
// Frees each entry's owned array, then the entries; count and pointer become 0.
void ClearLoopSampleArray(KvLoopSampleArray& array);
