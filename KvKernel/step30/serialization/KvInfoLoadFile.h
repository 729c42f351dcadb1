// The load information of an import: its source name, the final load status, the read parameters and the log.
#pragma once

#include "KvKernel/base/KvString.h"
#include "KvKernel/step30/serialization/KvReadLogManager.h"

#include <cstdint>
#include <vector>

class KvReadParameters;

// Final load statuses of an import.
enum KvLoadStatus : std::int32_t {
    kKvLoadOk = 0,
    kKvLoadNotFinished = -1001,
    kKvLoadSystemError = -1002,
    kKvLoadNoMemory = -1004,
    kKvLoadCorrupted = -1006,
    kKvLoadNewerFormat = -1007,
    kKvLoadDecompressionFailed = -1011,
    kKvLoadUndocumented = -1099,
};

// A record of the caller's list: a word, two string lists and three strings that only the caller gives meaning to;
// the reader does not use it.
struct KvInfoLoadRecord {
    std::uint32_t word = 0;
    std::vector<KvString> first;
    KvString text;
    std::vector<KvString> second;
    KvString text1;
    KvString text2;
};

// The reader writes only the load status and reads only the read parameters; the rest belongs to the caller.
class KvInfoLoadFile {
public:
    KvInfoLoadFile(const KvString& name, KvReadParameters* parameters);
    virtual ~KvInfoLoadFile();
    KvInfoLoadFile(const KvInfoLoadFile&) = delete;
    KvInfoLoadFile& operator=(const KvInfoLoadFile&) = delete;

    const KvString& GetName() const { return m_name; }
    std::int32_t GetLoadStatus() const { return m_loadStatus; }
    void SetLoadStatus(std::int32_t status) { m_loadStatus = status; }
    KvReadParameters* GetReadParameters() const { return m_parameters; }
    KvReadLogManager& GetReadLog() { return m_log; }

    std::vector<KvString>& GetStrings() { return m_strings; }
    std::vector<KvInfoLoadRecord>& GetRecords() { return m_records; }
    std::int32_t GetIndex() const { return m_index; }
    void SetIndex(std::int32_t index) { m_index = index; }
    KvString& GetText() { return m_text; }

private:
    KvString m_name;
    std::int32_t m_loadStatus = kKvLoadNotFinished;
    std::vector<KvString> m_strings;
    std::vector<KvInfoLoadRecord> m_records;
    std::int32_t m_index = -1;
    KvString m_text;
    KvReadParameters* m_parameters; // not owned
    KvReadLogManager m_log;
};
