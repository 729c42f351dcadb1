/*
 * Keeps, for one file structure, the tables and entity index that turn indices and identifiers in
 * the file into session objects. Questions about other file structures climb the parent links to
 * the topmost context, whose rows give a position among its children. The rows must be filled and
 * then sorted before such a search. RegisterEntity stores entities just in a context that has a
 * secondary one, so CreateModelFileContext has to run before entities are registered.
 * FindEntityByUniqueId later reads those same indexes.
 */
#include "KvKernel/step30/serialization/KvFileStructureContext.h"

#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvPRCAllBase.h"
#include "KvKernel/step30/serialization/KvUniqueIdText.h"

#include <algorithm>

// GetGlobalsExtras dereferences this pointer without a test, so it has to exist from construction
// on.
KvFileStructureContext::KvFileStructureContext() : m_globalsExtras(std::make_unique<KvGlobalsExtras>()) {}

// Children and the secondary context go first, then the members in reverse order.
KvFileStructureContext::~KvFileStructureContext() {
    m_children.clear();
    m_secondary.reset();
}

// The values are copied once, so versions, descriptor, options and parent must be set on this
// context beforehand; later changes don't reach the secondary one. Its parent is this context's
// parent, not this context. A second call destroys the earlier secondary context, and pointers to
// it then dangle.
KvFileStructureContext* KvFileStructureContext::CreateModelFileContext() {
    auto secondary = std::make_unique<KvFileStructureContext>();
    secondary->m_version = m_version;
    secondary->m_descriptor.fileStructure = m_descriptor.fileStructure;
    secondary->m_tessellationOption = m_tessellationOption;
    secondary->m_uniqueNaming = m_uniqueNaming;
    secondary->m_parent = m_parent;
    m_secondary = std::move(secondary);
    return m_secondary.get();
}

KvFileStructureContext* KvFileStructureContext::GetTopmost() {
    KvFileStructureContext* context = this;
    while (context->m_parent)
        context = context->m_parent;
    return context;
}

const KvFileStructureContext* KvFileStructureContext::GetTopmost() const {
    const KvFileStructureContext* context = this;
    while (context->m_parent)
        context = context->m_parent;
    return context;
}

std::uint32_t KvFileStructureContext::FindFileStructureIndex(const KvUniqueId& id) const {
    const KvFileStructureContext* top = GetTopmost();
    const auto& rows = top->m_rows;
    // The binary search relies on the order SortRows makes with the same comparison. If two rows
    // have the same id, the first of them is found.
    auto it = std::lower_bound(rows.begin(), rows.end(), id, [](const KvFileStructureRow& row, const KvUniqueId& key) {
        return CompareUniqueIds(row.id, key) < 0;
    });
    if (it == rows.end() || CompareUniqueIds(it->id, id) != 0)
        return 0xFFFFFFFFu;
    // A row whose index has no child behind it counts as unknown, so an index returned here can be
    // handed to GetContextByIndex.
    return it->index < top->m_children.size() ? it->index : 0xFFFFFFFFu;
}

KvFileStructureContext* KvFileStructureContext::GetContextByIndex(std::int32_t index) const {
    // Tested before the cast below, which would turn -1 into a huge index and have it answered
    // with a plain null.
    KV_STRONG_ASSERT(index >= 0);
    const KvFileStructureContext* top = GetTopmost();
    if (static_cast<std::size_t>(index) >= top->m_children.size())
        return nullptr;
    return top->m_children[static_cast<std::size_t>(index)].get();
}

KvUniqueId KvFileStructureContext::GetFileStructureId() const {
    return m_descriptor.fileStructure ? m_descriptor.fileStructure->GetIdentifier() : KvUniqueId();
}

// Starts at this context and climbs through the parents until the entity is found or the search
// must end. A secondary context that misses in its own index goes on to its parent, where the rows
// can lead to the child in which the entities were registered.
KvPRCAllBase* KvFileStructureContext::FindEntityByUniqueId(const KvUniqueId& fileStructure, std::uint32_t type,
                                                           std::int32_t id) const {
    if (id < 0)
        return nullptr;
    for (const KvFileStructureContext* asking = this; asking; asking = asking->m_parent) {
        const KvFileStructureContext* target = asking;
        // The row table is needed just for a foreign file structure; a context answers for its own
        // id directly.
        if (UniqueIdsDiffer(fileStructure, asking->GetFileStructureId())) {
            const std::uint32_t index = asking->FindFileStructureIndex(fileStructure);
            if (index == 0xFFFFFFFFu)
                return nullptr;
            target = asking->GetContextByIndex(static_cast<std::int32_t>(index));
            if (!target)
                return nullptr;
        }
        if (KvPRCAllBase* entity = target->m_entityIndex.Find(type, static_cast<std::uint32_t>(id)))
            return entity;
        // A context with a secondary one is where RegisterEntity stores entities, so a miss from
        // here is final. Without this stop the parent would repeat the search.
        if (asking->m_secondary)
            return nullptr;
    }
    return nullptr;
}

std::uint32_t KvFileStructureContext::GetNoIdValue() const {
    // Id 0 is thus an ordinary id in a file of version 7042, but means no id in one of version
    // 7043.
    return m_version.authoring < kVersionCadIdentifiers ? 0xFFFFFFFFu : 0;
}

bool KvFileStructureContext::RegisterEntity(KvPRCAllBase* entity) {
    if (!m_secondary)
        return true;
    const std::uint32_t noId = GetNoIdValue();
    // Tested before anything is changed, so an answer of false leaves both the index and the
    // entity's name as they were.
    if (GetEntityUniqueId(entity, noId) == noId)
        return false;
    m_entityIndex.Insert(entity, noId);
    if (m_uniqueNaming)
        BuildUniqueName(entity);
    return true;
}

void KvFileStructureContext::BuildUniqueName(KvPRCAllBase* entity) const {
    const std::uint32_t noId = GetNoIdValue();
    const std::uint32_t id = GetEntityUniqueId(entity, noId);
    if (id == noId)
        return;
    const KvUniqueId fs = GetFileStructureId();
    const std::uint32_t words[6] = {fs.words[0], fs.words[1], fs.words[2], fs.words[3], entity->GetPRCType(), id};
    // The suffix goes onto whatever name the entity has now, with no test for an earlier suffix.
    KvString name = entity->GetNameString();
    // A null name is replaced by an empty one before appending, so an unnamed entity gets a name
    // that starts with the dot.
    if (name.IsNull())
        name = KvString(u"");
    name.Append(1, u".");
    KvString text = UniqueIdToText(words);
    if (!text.IsNull())
        name.Append(static_cast<std::uint32_t>(text.GetLength()), text.GetText());
    entity->SetName(name);
}

std::uint16_t KvFileStructureContext::MapLineStyleIndex(std::uint32_t index) const {
    // With a table of {4, 0xFFFFFFFF}, index 1 gives 4, while 0, 2 and 3 all give 0xFFFF.
    if (index == 0 || index - 1 >= m_lineStyles.size())
        return 0xFFFF;
    const std::uint32_t entry = m_lineStyles[index - 1];
    return entry == 0xFFFFFFFFu ? 0xFFFF : static_cast<std::uint16_t>(entry & 0xFFFF);
}

namespace {

// The sign is tested before the cast to an unsigned size. A table entry of 0xFFFFFFFF looks the
// same to the caller as an index outside the table.
std::uint32_t MapIndex(const std::vector<std::uint32_t>& table, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        return 0xFFFFFFFFu;
    return table[static_cast<std::size_t>(index)];
}

} // namespace

std::uint32_t KvFileStructureContext::MapMaterialIndex(std::int32_t index) const {
    return MapIndex(m_materials, index);
}

std::uint32_t KvFileStructureContext::MapFillPatternIndex(std::int32_t index) const {
    return MapIndex(m_fillPatterns, index);
}

std::uint32_t KvFileStructureContext::MapPictureIndex(std::int32_t index) const {
    return MapIndex(m_pictures, index);
}

std::uint32_t KvFileStructureContext::MapTextureDefinitionIndex(std::int32_t index) const {
    return MapIndex(m_textureDefinitions, index);
}

void KvFileStructureContext::SetCurrentMarkupHelper(KvProductMarkupSerializationHelper* helper,
                                                    KvCurrentHelpersSave& save) {
    // Both pointers are saved although one changes, so RestoreCurrentHelpers works after either
    // setter. Nested calls need a save record each, restored in reverse order; a shared record
    // would lose the older pair.
    save = {m_currentMarkupHelper, m_currentOccurrenceLinks};
    m_currentMarkupHelper = helper;
}

void KvFileStructureContext::SetCurrentOccurrenceLinks(KvProductOccurenceLinks* links, KvCurrentHelpersSave& save) {
    save = {m_currentMarkupHelper, m_currentOccurrenceLinks};
    m_currentOccurrenceLinks = links;
}

void KvFileStructureContext::RestoreCurrentHelpers(const KvCurrentHelpersSave& save) {
    m_currentMarkupHelper = save.markupHelper;
    m_currentOccurrenceLinks = save.occurrenceLinks;
}

void KvFileStructureContext::AddPendingBody(std::uint32_t contextNumber, std::uint32_t bodyIndex, KvPRCAllBase* item) {
    m_contextHelper.AddPendingBody(contextNumber, bodyIndex, item);
}

int KvFileStructureContext::AddPendingTessellation(std::uint32_t index, KvgCountedObjectWithType* item) {
    return m_tessellationHelper.AddPendingItem(index, item);
}

// With families of 2 and 3 fonts, n = 3 skips the first family, becomes 1 and picks the second
// font of the second family. The subtraction can't wrap, since it is reached only when n is at
// least the family's size.
KvFontHandle KvFileStructureContext::GetFont(std::uint32_t n) const {
    for (const KvFileFontFamily& family : m_fontFamilies) {
        if (n < family.fonts.size())
            return family.fonts[n];
        n -= static_cast<std::uint32_t>(family.fonts.size());
    }
    return KvFontHandle();
}

void KvFileStructureContext::AddChild(std::unique_ptr<KvFileStructureContext> child) {
    // Set before the move, which leaves child null. The position in m_children is the index the
    // rows refer to, so children must be added in the order those indices expect.
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

void KvFileStructureContext::SortRows() {
    // Each index travels with its row, so the children keep their places. The stable sort keeps
    // rows of equal id in the order they were added, which decides the row a search finds.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const KvFileStructureRow& a, const KvFileStructureRow& b) {
        return CompareUniqueIds(a.id, b.id) < 0;
    });
}
