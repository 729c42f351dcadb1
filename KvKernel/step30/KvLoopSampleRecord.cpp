#include "KvKernel/step30/KvLoopSampleRecord.h"

#include "KvKernel/step30/KvTessellationState.h"

KvLoopSampleRecord::~KvLoopSampleRecord() {
    ClearLoopSampleArray(second);
    ClearLoopSampleArray(samples);
}

void InitLoopSampleRecord(KvLoopSampleRecord& record, KvLoop* loop, std::uint32_t value, std::uint8_t flag0,
                          std::uint8_t flag1, const KvgBox2d& box, std::uint64_t value0, std::uint64_t value1,
                          std::uint8_t flag2, std::uint64_t value2, double tolerance) {
    record.loop = loop;
    record.value = value;
    record.box = box;
    record.flag0 = flag0;
    record.flag1 = flag1;
    record.value0 = value0;
    record.value1 = value1;
    record.flag2 = flag2;
    record.zero = 0;
    record.minusOne = -1;
    record.unsignedZero = 0;
    ClearLoopSampleArray(record.samples);
    ClearLoopSampleArray(record.second);
    record.workingTolerance = IsBodyToleranceUsed() ? tolerance : *GetTessellationThickness();
    record.value2 = value2;
    record.givenTolerance = tolerance;
}

void ClearLoopSampleArray(KvLoopSampleArray& array) {
    for (std::uint32_t i = 0; i < array.count; ++i)
        ::operator delete(array.entries[i].data);
    delete[] array.entries;
    array.entries = nullptr;
    array.count = 0;
    array.capacity = 0;
}
