// The test host: loads the plug-in like the host runtime does, imports files and prints what it received.
#pragma once

#include "platform/testhost/TestHostObjects.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TestHost {
public:
    TestHost() = default;
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;
    ~TestHost();

    // Loads the plug-in; false (with the reason) when it cannot be loaded or exports no J5DLLFunc.
    bool Load(const std::string& pluginPath, std::string* error = nullptr);
    // Loads and registers (command 0x1001 with the test registry and the module handle).
    bool Open(const std::string& pluginPath, std::string* error = nullptr);
    // The plug-in's entry point.
    std::uint64_t Call(std::uint32_t command, std::uint64_t argument1 = 0, std::uint64_t argument2 = 0,
                       std::uint64_t argument3 = 0);
    // The import callback of the registered importer (null before registration).
    HostImporterCallback Callback() const;
    void* ModuleHandle() const { return module_; }
    TestHostRegistry& Registry() { return registry_; }

    // Text of the info command: the registration, the record and every command's answer.
    std::string Info();

    struct ImportOptions {
        std::uint64_t throwAfter = UINT64_MAX;        // the stream throws once more bytes are asked for
        std::uint64_t shortAfter = UINT64_MAX;        // the stream reads short past this many bytes
        std::map<std::string, std::set<int>> refused; // slots each kind of object refuses
        std::uint64_t memoryCeilingMb = 0;            // the plug-in's memory ceiling for the import; 0: its default
    };
    struct ImportResult {
        bool matched = false;      // an importer took the file
        std::uintptr_t answer = 0; // the callback's answer
        std::unique_ptr<TestHostScene> scene;
        std::vector<std::string> log; // host log lines written during the import
    };
    // Imports a file's bytes; the importer is chosen by the file's extension or its first bytes. The host's
    // stream holds the bytes: a caller done with them moves them in, so that no second copy lives on.
    ImportResult Import(std::vector<std::uint8_t> bytes, const std::string& fileName, const ImportOptions& options);
    ImportResult Import(std::vector<std::uint8_t> bytes, const std::string& fileName) {
        return Import(std::move(bytes), fileName, ImportOptions());
    }
    ImportResult ImportFile(const std::string& path, const ImportOptions& options);

    enum class DumpDetail { Tree, Full };
    // The scene as stable text: equal imports print equal dumps.
    static std::string Dump(const ImportResult& result, DumpDetail detail = DumpDetail::Tree, bool calls = false);
    // One OBJ and its MTL of the visible nodes in world space; false when a file cannot be written.
    static bool WriteObj(const ImportResult& result, const std::string& directory, const std::string& baseName);

private:
    const TestHostRegistry::Importer* FindImporter(const std::vector<std::uint8_t>& bytes,
                                                   const std::string& fileName) const;

    void* module_ = nullptr;
    std::uint64_t (*entry_)(std::uint32_t, std::uint64_t, std::uint64_t, std::uint64_t) = nullptr;
    TestHostRegistry registry_;
};

// Reads a whole file; false when it cannot be read.
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);
