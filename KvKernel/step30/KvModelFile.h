// The root of one imported PRC file in memory (PRC type 301).
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvPRCBase.h"

class KvProductInformation;
class KvProductOccurence;
class KvString;

class KvModelFile : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1000047;
    static constexpr std::uint32_t kPRCType = 301;

    // The name is an empty text, not null.
    KvModelFile();
    // Clears the father of every occurrence of the tree first: sons and fathers hold each other.
    ~KvModelFile() override;
    KvModelFile(const KvModelFile&) = delete;
    KvModelFile& operator=(const KvModelFile&) = delete;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The product roots, in file order.
    KvgArrayOfHandle& GetRootOccurrences() { return m_roots; }
    const KvgArrayOfHandle& GetRootOccurrences() const { return m_roots; }
    // Appends the root; with the flag its position also goes into the root index list.
    void AddRootOccurrence(KvProductOccurence* occurrence, bool recordIndex);
    const KvgArrayOfUInt& GetRootIndexList() const { return m_rootIndices; }

    // Every occurrence of the tree once, root by root (the tree walk of CollectTreeOccurrences); with a
    // part-index list entry i names the first listed occurrence with occurrence i's part. No mark is left.
    void CollectOccurrences(KvgArrayOfHandle& list, KvgArrayOfUInt* partIndices, bool effective);
    // The distinct own part definitions of the tree, in walk order.
    void CollectPartDefinitions(KvgArrayOfHandle& out);
    // Every root passes KvProductOccurence::CheckTree and IsLoadStateKnown; true without roots.
    bool CheckLoadedTree() const;
    bool CheckRootTrees() const;
    bool AreRootLoadStatesKnown() const;
    // The occurrence whose product information matches (same path ignoring case, a generic peer), searched root
    // by root: the root, its sub-tree, then its external data by path; null when none. changed (when given)
    // tells whether the matched file's size or time differ.
    void FindOccurrenceByProductInformation(KvHandle& out, const KvProductInformation& information, bool* changed);
    // The same search for the file at the path, with its current size and time.
    void FindOccurrenceByFilePath(KvHandle& out, const KvString& path, bool* changed);
    // The roots without father; their number.
    std::uint32_t GetTopRootOccurrences(KvgArrayOfHandle& out) const;

private:
    KvgArrayOfHandle m_roots;
    KvgArrayOfUInt m_rootIndices;
};
