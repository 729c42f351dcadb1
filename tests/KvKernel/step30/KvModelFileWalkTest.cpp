/*
 * Builds small occurrence trees in memory and checks the walks that a model file runs over them:
 * collecting occurrences and parts, checking the loaded state and searching by file path. Trees
 * with shared sons, prototypes and cycles show that an object reached by several ways is listed
 * once and that the walks end. The search is tested against a real temporary file, because the
 * time and size stored in the product information are compared with those on disk.
 */
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductInformation.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvProductTreeWalk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Occurrence = KvProductOccurence;

// Turns the handles into plain addresses, so that one comparison covers both the content and the
// order of a list.
std::vector<const void*> Entries(const KvgArrayOfHandle& array) {
    std::vector<const void*> out;
    for (const KvHandle& h : array)
        out.push_back(h.Get());
    return out;
}

std::vector<std::uint32_t> Entries(const KvgArrayOfUInt& array) {
    return {array.begin(), array.end()};
}

// The returned object has no holder yet; the callers pass it straight to SetProductInformation.
KvProductInformationGeneric* InfoWithPath(const char16_t* path, std::uint32_t time, std::uint32_t size) {
    auto* info = new KvProductInformationGeneric;
    info->SetFilePath(KvString(path));
    info->SetFileTimeAndSize(time, size);
    return info;
}

TEST(KvModelFileWalks, SharedPartsAndSharedOccurrencesAreListedOnce) {
    KvModelFile model;
    KvHandleT<KvPartDefinition> part(new KvPartDefinition), other(new KvPartDefinition);
    // These are plain pointers: the model holds its roots, and each father holds its sons, so the
    // test releases none of them.
    auto *a = new Occurrence, *b = new Occurrence, *shared = new Occurrence, *user = new Occurrence;
    model.AddRootOccurrence(a, true);
    model.AddRootOccurrence(b, false);
    a->SetPart(part.Get());
    b->SetPart(part.Get());
    KvgArrayOfHandle list;
    KvgArrayOfUInt indices;
    model.CollectOccurrences(list, &indices, false);
    // Both roots use the same part, so both get position 0 in the list of distinct parts.
    EXPECT_EQ(Entries(indices), (std::vector<std::uint32_t>{0, 0}));
    KvgArrayOfHandle parts;
    model.CollectPartDefinitions(parts);
    EXPECT_EQ(Entries(parts), (std::vector<const void*>{part.Get()}));
    // The root b was added with false and therefore has no entry here.
    EXPECT_EQ(Entries(model.GetRootIndexList()), (std::vector<std::uint32_t>{0}));

    // An occurrence under both roots and the prototype of a third occurrence: listed once.
    a->AddSon(shared);
    b->AddSon(shared);
    b->AddSon(user);
    user->SetPrototype(shared);
    shared->SetPart(other.Get());
    list.Clear();
    indices.Clear();
    model.CollectOccurrences(list, &indices, false);
    // The order is depth first, father before sons: a, its son shared, then b, where shared is
    // skipped as already listed, and last user.
    EXPECT_EQ(Entries(list), (std::vector<const void*>{a, shared, b, user}));
    // The indices run parallel to the list: a has part 0, shared brings in the second part as 1, b
    // has part 0 again, and user has no part of its own and gets kKvNoPartIndex.
    EXPECT_EQ(Entries(indices), (std::vector<std::uint32_t>{0, 1, 0, kKvNoPartIndex}));
    for (const KvHandle& h : list)
        EXPECT_EQ(static_cast<Occurrence*>(h.Get())->GetAdditionalDataList(), nullptr) << "marks removed";
    // The parts must be free of marks as well, since the next walks run over the same objects.
    EXPECT_EQ(part->GetAdditionalDataList(), nullptr);
    EXPECT_EQ(other->GetAdditionalDataList(), nullptr);

    // With the effective flag the prototype's part is the user's, and the prototype is not walked on its own.
    list.Clear();
    indices.Clear();
    model.CollectOccurrences(list, &indices, true);
    EXPECT_EQ(Entries(list), (std::vector<const void*>{a, shared, b, user}));
    // The one change from the earlier result is the last entry: user now takes index 1 from its
    // prototype.
    EXPECT_EQ(Entries(indices), (std::vector<std::uint32_t>{0, 1, 0, 1}));
    EXPECT_EQ(other->GetAdditionalDataList(), nullptr);
    parts.Clear();
    model.CollectPartDefinitions(parts);
    // Parts come in the order in which the walk first meets them, each listed once.
    EXPECT_EQ(Entries(parts), (std::vector<const void*>{part.Get(), other.Get()}));

    KvgArrayOfHandle top;
    EXPECT_EQ(model.GetTopRootOccurrences(top), 2u);
    // With a as its father, b is still a root of the model but no longer a top one, so the count
    // falls from 2 to 1.
    b->SetFather(a);
    top.Clear();
    EXPECT_EQ(model.GetTopRootOccurrences(top), 1u);
    EXPECT_EQ(Entries(top), (std::vector<const void*>{a}));
}

TEST(KvModelFileWalks, LoadedTree) {
    KvModelFile model;
    // A model without roots passes the check.
    EXPECT_TRUE(model.CheckLoadedTree());
    auto* root = new Occurrence;
    model.AddRootOccurrence(root, false);
    // The root has no product information yet, which fails both checks.
    EXPECT_FALSE(model.CheckRootTrees());
    EXPECT_FALSE(model.AreRootLoadStatesKnown());
    root->SetProductInformation(new KvProductInformationGeneric);
    root->SetLoadState(4);
    EXPECT_TRUE(model.CheckLoadedTree());
    auto* son = new Occurrence;
    root->AddSon(son);
    EXPECT_FALSE(model.CheckLoadedTree()) << "a son without product information";
    // This check does not depend on the son: the root's own state is known, so it still holds
    // while the whole-tree check fails.
    EXPECT_TRUE(model.AreRootLoadStatesKnown());
}

// A real file of twelve bytes that lives as long as this object. It keeps the time and size that
// stat reports, so that a test can store matching or differing values in a product information.
class TemporaryFile {
public:
    TemporaryFile() {
        // mkstemp writes the chosen name into this buffer, so it has to be a writable array, and
        // the path is copied from it after the call.
        char name[] = "/tmp/vorqwalkXXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        m_path = name;
        FILE* f = fdopen(fd, "wb");
        std::fputs("twelve bytes", f);
        // Closing flushes the text and also closes the descriptor that fdopen took over. The stat
        // call has to come later, or it could still see a size of 0.
        std::fclose(f);
        struct stat st {};
        stat(m_path.c_str(), &st);
        m_time = static_cast<std::uint32_t>(st.st_mtime);
        m_size = static_cast<std::uint32_t>(st.st_size);
    }
    ~TemporaryFile() { std::remove(m_path.c_str()); }
    // Widens byte by byte, which is right for the plain ASCII path made here.
    std::u16string Path() const { return std::u16string(m_path.begin(), m_path.end()); }
    // The path with its letters in the other case.
    std::u16string OtherCase() const {
        std::u16string p = Path();
        // ASCII letters of the two cases lie 32 apart, for example t is 116 and T is 84; digits
        // and slashes stay as they are.
        for (char16_t& c : p)
            c = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        return p;
    }
    std::uint32_t time() const { return m_time; }
    std::uint32_t size() const { return m_size; }

private:
    std::string m_path;
    std::uint32_t m_time = 0, m_size = 0;
};

TEST(KvModelFileWalks, FindOccurrenceByFilePath) {
    TemporaryFile file;
    ASSERT_EQ(file.size(), 12u);
    const std::u16string other = file.OtherCase();
    {
        // A root whose effective product information holds the path in other letter case.
        KvModelFile model;
        auto *root = new Occurrence, *prototype = new Occurrence;
        // The root has no product information of its own, so a match can come about only through
        // the prototype. The search still returns the root and not the prototype.
        root->SetPrototype(prototype);
        prototype->SetProductInformation(InfoWithPath(other.c_str(), file.time(), file.size()));
        model.AddRootOccurrence(root, false);
        KvHandle found;
        // Starts with the opposite of the expected answer, which shows that the search writes the
        // flag.
        bool changed = true;
        model.FindOccurrenceByFilePath(found, KvString(file.Path().c_str()), &changed);
        EXPECT_EQ(found.Get(), root);
        EXPECT_FALSE(changed);
        // The path still matches, so the root is found, but 99 differs from the 12 bytes on disk
        // and the flag turns true.
        prototype->GetProductInformation()->SetFileTimeAndSize(file.time(), 99);
        model.FindOccurrenceByFilePath(found, KvString(file.Path().c_str()), &changed);
        EXPECT_EQ(found.Get(), root);
        EXPECT_TRUE(changed) << "another size";
        // The size is right again and the time is one second off, which tests the time on its own.
        prototype->GetProductInformation()->SetFileTimeAndSize(file.time() + 1, file.size());
        model.FindOccurrenceByFilePath(found, KvString(file.Path().c_str()), &changed);
        EXPECT_TRUE(changed) << "another time";
        model.FindOccurrenceByFilePath(found, KvString(u"/no/such/file.prc"), &changed);
        // The handle still held the root from the search before, so a failed search has to clear
        // it.
        EXPECT_EQ(found.Get(), nullptr);
        prototype->SetProductInformation(nullptr);
    }
    {
        // Below a root: a son without product information is searched below; a son's external data matches by
        // path alone.
        KvModelFile model;
        auto *root = new Occurrence, *bare = new Occurrence, *deep = new Occurrence, *holder = new Occurrence,
             *external = new Occurrence;
        model.AddRootOccurrence(root, false);
        root->SetProductInformation(InfoWithPath(u"/elsewhere/a.prc", 0, 0));
        root->AddSon(bare);
        bare->AddSon(deep);
        deep->SetProductInformation(InfoWithPath(other.c_str(), file.time(), file.size()));
        KvHandle found;
        // The flag is optional: null is accepted when the caller wants just the occurrence.
        model.FindOccurrenceByFilePath(found, KvString(file.Path().c_str()), nullptr);
        EXPECT_EQ(found.Get(), deep);

        // Without its information deep no longer matches, so the next search has to go on to the
        // holder.
        deep->SetProductInformation(nullptr);
        root->AddSon(holder);
        holder->AddSon(new Occurrence);
        holder->SetProductInformation(InfoWithPath(u"/elsewhere/b.prc", 0, 0));
        holder->SetExternalData(external);
        // Time 1 and size 2 do not fit the file. The external occurrence is found all the same,
        // and the difference shows only in the changed flag.
        external->SetProductInformation(InfoWithPath(file.Path().c_str(), 1, 2));
        bool changed = false;
        model.FindOccurrenceByFilePath(found, KvString(file.Path().c_str()), &changed);
        EXPECT_EQ(found.Get(), external) << "reached as a collected son of the holder";
        EXPECT_TRUE(changed);
        found = nullptr;
        external->SetFather(nullptr);
    }
}

TEST(KvModelFileWalks, DestructionFreesTheTreeAndCyclesEnd) {
    // This handle lies outside the block, so the occurrence outlives the model and can be examined
    // after the tree is gone.
    KvHandleT<Occurrence> kept(new Occurrence);
    {
        KvModelFile model;
        auto *root = new Occurrence, *a = new Occurrence, *b = new Occurrence;
        model.AddRootOccurrence(root, false);
        root->AddSon(a);
        a->AddSon(kept.Get());
        a->AddSon(b);
        b->AddSon(a); // a son cycle
        // An occurrence that is its own prototype is a second kind of cycle, met when the
        // effective part is looked up.
        kept->SetPrototype(kept.Get());
        KvgArrayOfHandle list;
        KvgArrayOfUInt indices;
        model.CollectOccurrences(list, &indices, true);
        // The four are root, a, kept and b. The way from b back to a adds no fifth entry.
        EXPECT_EQ(list.GetCount(), 4u);
        list.Clear();
        model.CollectOccurrences(list, nullptr, false);
        EXPECT_EQ(list.GetCount(), 4u);
        // No occurrence here has product information, so the answer is false; what matters as well
        // is that the check returns despite the cycles.
        EXPECT_FALSE(model.CheckLoadedTree());
        KvHandle found;
        model.FindOccurrenceByFilePath(found, KvString(u"/x.prc"), nullptr);
        EXPECT_EQ(found.Get(), nullptr);
        // Both cycles are cut while the model still exists, because objects that hold each other
        // by counted references never reach zero on their own.
        b->RemoveAllSons();
        kept->SetPrototype(nullptr);
        EXPECT_EQ(kept->GetFather(), a);
    }
    // The father a died with the model, so the pointer to it must have been cleared, and the
    // test's handle is the one reference left.
    EXPECT_EQ(kept->GetFather(), nullptr);
    EXPECT_EQ(kept->GetReferenceCount(), 1u);
}

} // namespace
