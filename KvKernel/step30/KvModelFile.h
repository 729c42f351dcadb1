// The root of one imported PRC file in memory (PRC type 301): root occurrences, file structures and settings.
#pragma once

#include "KvKernel/base/KvOwnedPtr.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvModellerInformation.h"
#include "KvKernel/step30/KvPRCBase.h"
#include "KvKernel/step30/KvProductInformation.h"

#include <cstdint>

class KvFileStructure;
class KvProductOccurence;

// The host bridge makes one per import, has the reader fill it through Read, reads the unit and walks the roots.
// Every model file is listed in the session while it lives.
class KvModelFile : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1000047;
    static constexpr std::uint32_t kPRCType = 301;

    // The name is an empty text, not null; default settings; listed in the session.
    KvModelFile();
    // Leaves the session's list first, then clears the father of every occurrence of the tree: sons and fathers
    // hold each other.
    ~KvModelFile() override;
    KvModelFile(const KvModelFile&) = delete;
    KvModelFile& operator=(const KvModelFile&) = delete;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // Reads the whole file (header, file structures, model-file section) through the reader's current context.
    // true or false; a failure leaves its load status in the reader's report target and throws nothing.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // A string whose text is null sets the empty text.
    void SetName(const KvString& name) override;
    using KvPRCBase::SetName;
    const char16_t* GetModelName() const { return GetName(); }

    // Replaces the modeller information (adopted at count 0, copied when shared; null keeps the current one), sets
    // the name as SetName does and stores the seven values; with a modeller information its first code (0 without
    // one) becomes the product information's code.
    void SetModelInformation(KvModellerInformation* information, const KvString& name, double value1, double value2,
                             double unit, double value8, double value16, double value32, std::uint16_t shortValue);
    KvModellerInformation* GetModellerInformation() const { return m_modellerInformation.Get(); }
    KvProductInformationGeneric& GetProductInformation() { return m_productInformation; }
    const KvProductInformationGeneric& GetProductInformation() const { return m_productInformation; }

    double GetValueKey1() const { return m_productInformation.GetValueKey1(); }
    double GetValueKey2() const { return m_productInformation.GetValueKey2(); }
    double GetValueKey16() const { return m_productInformation.GetValueKey16(); }
    // The unit; the host bridge scales the scene by it.
    double GetUnit() const { return m_productInformation.GetUnit(); }
    double GetValueKey8() const { return m_productInformation.GetValueKey8(); }
    double GetValueKey32() const { return m_productInformation.GetValueKey32(); }
    std::uint16_t GetShortValue() const { return m_productInformation.GetShortValue64(); }

    KvgArrayOfHandle& GetRootOccurrences() { return m_roots; }
    const KvgArrayOfHandle& GetRootOccurrences() const { return m_roots; }
    // Positions in the root array of the roots added with the record-index flag.
    const KvgArrayOfUInt& GetRootIndexList() const { return m_rootIndices; }
    // Appends the occurrence (add-ref); with the flag also its position to the root index list.
    void AddRootOccurrence(KvProductOccurence* occurrence, bool recordIndex);
    // Removes the occurrence from the roots and its position from the index list, moving later positions down;
    // answers the position, or -1 (nothing changed) when it is not a root.
    std::int32_t RemoveRootOccurrence(KvProductOccurence* occurrence);
    // Releases every root; the index list stays.
    void ClearRootOccurrences();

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

    // The file structure of the model-file data.
    KvFileStructure* GetModelFileStructure() const;
    void SetModelFileStructure(KvFileStructure* fileStructure);
    // One file structure per file structure of the file, in the order the model-file section gives.
    KvgArrayOfHandle& GetFileStructures() { return m_fileStructures; }
    const KvgArrayOfHandle& GetFileStructures() const { return m_fileStructures; }

    // Appends unless the same object is listed.
    void AddExtraObject(KvgCountedObject* object);
    const KvgArrayOfHandle& GetExtraObjects() const { return m_extraObjects; }

private:
    KvgArrayOfHandle m_roots;
    KvgArrayOfUInt m_rootIndices;
    KvHandle m_modelFileStructure;
    KvgArrayOfHandle m_fileStructures;
    KvOwnedPtr<KvModellerInformation> m_modellerInformation;
    KvProductInformationGeneric m_productInformation;
    KvgArrayOfHandle m_extraObjects;
};
