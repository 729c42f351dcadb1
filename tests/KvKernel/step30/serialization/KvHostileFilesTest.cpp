// Hand-made hostile files, whole, through the reader's own tree and tessellation readers: each ends within a second,
// with status 1 where the data cannot be read and without a son-father cycle where links point back.
#include "ModelFileRead.h"
#include "support/PrcFileImage.h"
#include "support/PrcTreeStreams.h"

#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/serialization/KvProductOccurenceLinks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kMax = 0xFFFFFFFFu;

// The globals are passed (their content is not under test); the tree and the tessellation are read.
class OwnTreeAndTessellation : public KvSectionContentReaders {
public:
    [[nodiscard]] KvSectionRead ReadGlobalsContent(KvFileStructureGlobals&, KvDeserialization& reader) override {
        return PassSection(reader);
    }
};

using Content = std::function<void(PrcTestWriter&)>;

std::vector<std::uint8_t> Section(std::uint32_t code, const Content& content) {
    PrcTestWriter w;
    WriteSectionHead(w, code);
    content(w);
    WriteNoUserData(w);
    return w.Finish();
}

// A tree of no part definition and occurrences of no part, prototype or external data with the given sons; the
// root is the last occurrence.
Content Tree(const std::vector<std::vector<std::uint32_t>>& sons) {
    return [sons](PrcTestWriter& w) {
        w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(static_cast<std::uint32_t>(sons.size()));
        for (std::size_t i = 0; i < sons.size(); ++i)
            prctree::WriteOccurrence(w, prctree::Occ("o" + std::to_string(i), 0, {}, {}, sons[i]),
                                     static_cast<std::uint32_t>(i + 1), 8137);
        w.WriteUnsignedInteger(302);
        w.WriteUnsignedInteger(0);
        w.WriteName("");
        w.WriteUnsignedInteger(1);
        w.WriteUnsignedInteger(static_cast<std::uint32_t>(sons.size()));
        WriteNoUserData(w);
    };
}

struct Hostile {
    const char* name;
    Content tree;         // the tree content; unset: an empty tree
    Content tessellation; // the tessellation content; unset: none
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> modelSchema; // (type, tokens)
    std::int32_t loadStatus;
};

std::vector<std::uint8_t> BuildHostileFile(const Hostile& c) {
    PrcTestFile file;
    file.authoringVersion = c.modelSchema.empty() ? 8137 : 9000;
    PrcTestStructure structure;
    structure.uuid.words[0] = 3;
    structure.sections = MakeSections(file.authoringVersion);
    structure.sections[1] = Section(304, c.tree ? c.tree : Tree({{}}));
    structure.sections[2] = Section(
        305, c.tessellation ? c.tessellation : [](PrcTestWriter& w) { w.WriteUnsignedInteger(0); });
    file.structures.push_back(structure);
    PrcTestWriter w;
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(c.modelSchema.size()));
    for (const auto& entry : c.modelSchema) {
        w.WriteUnsignedInteger(entry.first);
        w.WriteUnsignedInteger(static_cast<std::uint32_t>(entry.second.size()));
        for (std::uint32_t token : entry.second)
            w.WriteUnsignedInteger(token);
    }
    w.WriteUnsignedInteger(301);
    WritePlainBase(w, "PRC file");
    w.WriteBoolean(true);
    w.WriteDouble(1.0);
    w.WriteUnsignedInteger(1); // one root: the structure's last occurrence
    for (std::uint32_t word : structure.uuid.words)
        w.WriteUnsignedInteger(word);
    w.WriteUnsignedInteger(1);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(0); // the structure's position
    w.WriteUnsignedInteger(35);
    w.WriteBits(kMax, 32);
    w.WriteBits(0, 3);
    file.modelFile = w.Finish();
    return BuildPrcFile(file);
}

TEST(HostileFilesTest, EachEndsWithinASecond) {
    const Hostile cases[] = {
        {"a tessellation section claiming 2^32 - 1 entities",
         nullptr,
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(kMax);
             w.WriteUnsignedInteger(172);
         },
         {},
         -1006},
        {"a 3D tessellation claiming 2^32 - 1 coordinates",
         nullptr,
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(172);
             w.WriteBoolean(false);
             w.WriteUnsignedInteger(kMax);
             w.WriteDouble(1.0);
         },
         {},
         -1006},
        // Data of a newer version after the model file's base: a repeat of 2^32 - 1 over a body that reads nothing.
        {"a schema whose repeat body reads nothing",
         nullptr,
         nullptr,
         {{301, {20, 9000, 15, 26, kMax, 19, 21, 21}}},
         -1006},
        // Links resolve only to occurrences read before: a son link to itself, or to one read later, is none.
        {"a product occurrence that is its own son", Tree({{0}}), nullptr, {}, 0},
        {"two occurrences each the son of the other", Tree({{1}, {0}}), nullptr, {}, 0},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        OwnTreeAndTessellation readers;
        ModelFileReadOptions options;
        options.readers = &readers;
        const auto start = std::chrono::steady_clock::now();
        ModelFileReadResult read = ReadModelFileBytes(BuildHostileFile(c), options);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 1.0);
        if (c.loadStatus != 0) {
            EXPECT_EQ(read.result, 0);
            EXPECT_EQ(read.loadStatus, c.loadStatus);
            EXPECT_NE(read.printed.find("PRC file is corrupted"), std::string::npos) << read.printed;
            continue;
        }
        ASSERT_EQ(read.result, 1) << read.printed;
        // No occurrence reaches itself through its sons.
        for (const KvProductOccurenceLinks& slot : read.top->GetContextByIndex(0)->GetOccurrenceSlots()) {
            KvProductOccurence* o = slot.occurrence.Get();
            ASSERT_NE(o, nullptr);
            for (std::uint32_t i = 0; i < o->GetSonCount(); ++i) {
                KvProductOccurence* son = o->GetSon(static_cast<int>(i));
                EXPECT_NE(son, o);
                for (std::uint32_t j = 0; son && j < son->GetSonCount(); ++j)
                    EXPECT_NE(son->GetSon(static_cast<int>(j)), o);
            }
        }
    }
}

} // namespace
