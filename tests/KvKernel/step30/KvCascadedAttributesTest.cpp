/*
 * Tests how graphic attributes such as visibility, layer, colour and width pass from a parent
 * state to a child in a product tree. A test builds small records and a parent state, lets a fresh
 * child state merge them, then compares the resulting values and flags. Later tests put entity
 * references or face references into the parent's list and check which reference replaces an
 * entity's own graphics. The last test marks referenced entities and their ancestors in a tree,
 * using the same 0x4000 bit that the filter cases read. Line styles live in one session shared by
 * all tests, so the fixture resets it around each of them.
 */
#include "KvKernel/step30/KvCascadedAttributes.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvReferenceOnTopoItem.h"
#include "KvKernel/step30/KvStepEntityReference.h"
#include "KvKernel/step30/KvStepSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Attributes = KvCascadedAttributes;

// Parameters run from the most to the least used, while the record's fields are ordered layer,
// style, behaviour. 0xFFFF stands for no style or no layer, so Record(0x0003) carries nothing but
// behaviour bits.
KvGraphicsRecord Record(std::uint16_t behaviour, std::uint16_t style = 0xFFFF, std::uint16_t layer = 0xFFFF) {
    return {layer, style, behaviour};
}

class KvCascadedAttributesTest : public ::testing::Test {
protected:
    // The style table belongs to the session and not to the fixture. Without a reset, styles added
    // by an earlier test would stay in the table, and a case that counts on an id lying past its
    // end could find a style there.
    void SetUp() override { GetStepSession().Reset(); }
    void TearDown() override { GetStepSession().Reset(); }

    // The session style id of a style with these values.
    static std::uint16_t SessionStyle(std::int32_t color, std::uint32_t pattern, float width,
                                      std::uint8_t transparency = 255) {
        KvCategory1LineStyle s;
        s.SetColorIndex(color);
        s.SetLinePatternIndex(pattern);
        s.SetWidth(width);
        // 255 doubles as "not given": the setter is skipped, so the style's transparency stays
        // undefined.
        if (transparency != 255)
            s.SetTransparency(transparency);
        // The third byte is a recognisable 1. The transparency row of the two-bit test reads it
        // back to show that the additional bytes travel together with the transparency.
        const std::uint8_t bytes[3] = {transparency, 0, 1};
        s.SetAdditionalBytes(bytes);
        return GetStepSession().GetLineStyles().FindOrAdd(s, nullptr);
    }
};

// One inherited attribute: its two flags and behaviour bits, how a parent state and a child record give it a
// value, and how the state shows it.
struct Attribute {
    const char* name;
    // Flags index the state's flag array, whereas the two bits below are masks in a record's
    // behaviour word. Merge translates from one to the other, so a row must name the matching
    // pair.
    Attributes::Flag imposedFlag, parentFirstFlag;
    std::uint16_t imposedBit, parentFirstBit;
    // The parent's value has to differ from the child's, otherwise hasChildValue could not tell
    // which of the two was taken.
    std::function<void(Attributes&)> setParentValue;
    std::function<KvGraphicsRecord(std::uint16_t behaviour)> childRecord;
    std::function<bool(const Attributes&)> hasChildValue;
};

// Runs each attribute through the same six situations. The child's value is taken when its record
// imposes, or when the parent neither imposes nor has parent first. Taking colour as an example:
// the parent holds 3 and the child style 6, so under an imposing parent a child without bit 0x0008
// stays at 3, and with the bit it becomes 6.
TEST_F(KvCascadedAttributesTest, TwoBitRuleOfEveryAttribute) {
    // One style serves four attributes. Each row sets the bits of its own attribute only and looks
    // only at that part of the style.
    const std::uint16_t childStyle = SessionStyle(6, 4, 2.0f, 200);
    const Attribute attributes[] = {
        {"shown", Attributes::kShownImposed, Attributes::kShownParentFirst, 0x0002, 0x0004,
         [](Attributes& a) { a.shown = 0; }, [](std::uint16_t b) { return Record(b | 0x0001); },
         [](const Attributes& a) { return a.shown == 1; }},
        {"layer", Attributes::kLayerImposed, Attributes::kLayerParentFirst, 0x0020, 0x0040,
         [](Attributes& a) { a.layer = 5; }, [](std::uint16_t b) { return Record(b, 0xFFFF, 7); },
         [](const Attributes& a) { return a.layer == 7; }},
        {"colour", Attributes::kColorImposed, Attributes::kColorParentFirst, 0x0008, 0x0010,
         [](Attributes& a) { a.style.SetColorIndex(3); }, [=](std::uint16_t b) { return Record(b, childStyle); },
         [](const Attributes& a) { return a.style.GetColorWord() == 6; }},
        {"transparency", Attributes::kTransparencyImposed, Attributes::kTransparencyParentFirst, 0x0080, 0x0100,
         [](Attributes& a) { a.style.SetTransparency(10); }, [=](std::uint16_t b) { return Record(b, childStyle); },
         [](const Attributes& a) {
             // Three things must arrive together: the value, the fact that it is defined, and the
             // additional bytes. Copying the number alone would fail here.
             return a.style.GetTransparency() == 200 && a.style.IsTransparencyDefined() &&
                    a.style.GetAdditionalBytes()[2] == 1;
         }},
        {"line pattern", Attributes::kLinePatternImposed, Attributes::kLinePatternParentFirst, 0x0200, 0x0400,
         [](Attributes& a) { a.style.SetVPictureIndex(2); }, [=](std::uint16_t b) { return Record(b, childStyle); },
         [](const Attributes& a) { return !a.style.IsVPicture() && a.style.GetLinePatternIndex() == 4; }},
        {"line width", Attributes::kLineWidthImposed, Attributes::kLineWidthParentFirst, 0x0800, 0x1000,
         [](Attributes& a) { a.style.SetWidth(1.0f); }, [=](std::uint16_t b) { return Record(b, childStyle); },
         [](const Attributes& a) { return a.style.GetWidth() == 2.0f; }},
    };
    // The first four booleans are input: two flags of the parent, then two bits of the child's
    // record. The last three are expected: whether the child's value is taken, and both flags
    // afterwards. In the second row the child's parent-first bit is dropped because its value is
    // not taken; in the fourth row the value is taken and the bit becomes a flag for the levels
    // below.
    struct Row {
        const char* what;
        bool imposed, parentFirst, childImposes, childParentFirst;
        bool takes, imposedAfter, parentFirstAfter;
    } rows[] = {
        {"imposed, child imposes: the child's value", true, false, true, false, true, true, false},
        {"imposed, child does not: the inherited value", true, false, false, true, false, true, false},
        {"not imposed, child imposes: imposed from here", false, true, true, false, true, true, true},
        {"free, child keeps its own for its children", false, false, false, true, true, false, true},
        {"free, plain child", false, false, false, false, true, false, false},
        {"parent first, child does not impose: the inherited value", false, true, false, false, false, false, true},
    };
    for (const Attribute& attribute : attributes) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(attribute.name) + ": " + row.what);
            Attributes parent;
            attribute.setParentValue(parent);
            // Flags are set directly on the parent, so a row can start from any combination
            // without a chain of merges to reach it.
            parent.flags[attribute.imposedFlag] = row.imposed;
            parent.flags[attribute.parentFirstFlag] = row.parentFirst;
            const std::uint16_t behaviour =
                (row.childImposes ? attribute.imposedBit : 0) | (row.childParentFirst ? attribute.parentFirstBit : 0);
            const KvGraphicsRecord record = attribute.childRecord(behaviour);
            Attributes child;
            // The third argument lets the filter apply, though it has no effect here since the
            // parent's filter is not active. The fourth selects combined mode, which is off so
            // that colour, pattern and width are judged separately.
            child.Merge(&record, parent, true, false);
            EXPECT_EQ(attribute.hasChildValue(child), row.takes);
            EXPECT_EQ(child.flags[attribute.imposedFlag], row.imposedAfter);
            EXPECT_EQ(child.flags[attribute.parentFirstFlag], row.parentFirstAfter);
        }
    }
}

// Checks rules that need several levels or a special record. Behaviour words are sums of bits:
// 0x0003 is shown (0x0001) plus shown imposed (0x0002), and 0x0005 is shown plus shown parent
// first (0x0004). A record of 0 therefore asks to be hidden without insisting, which is why it
// loses to either of those parents but wins against a plain 0x0001.
TEST_F(KvCascadedAttributesTest, InheritanceDownTheTree) {
    // Colour index -1 gives a style without colour. It is also the only style this test registers,
    // so id 77 in the case below lies past the table.
    const std::uint16_t noColor = SessionStyle(-1, 1, 3.0f);
    struct Case {
        const char* what;
        std::vector<KvGraphicsRecord> chain; // records from the root's child down
        // Optional preparation of the root state. An empty function leaves the defaults, so the
        // loop tests it before calling.
        std::function<void(Attributes&)> root;
        std::function<void(const Attributes&)> check;
    } cases[] = {
        {"a shown, imposing parent keeps a plain child shown",
         {Record(0x0003), Record(0)},
         {},
         [](const Attributes& a) { EXPECT_EQ(a.shown, 1); }},
        {"a shown, imposing parent and a hidden, imposing child",
         {Record(0x0003), Record(0x0002)},
         {},
         [](const Attributes& a) { EXPECT_EQ(a.shown, 0); }},
        {"parent first holds two levels down",
         {Record(0x0005), Record(0), Record(0)},
         {},
         [](const Attributes& a) { EXPECT_EQ(a.shown, 1); }},
        {"without parent first the child decides",
         {Record(0x0001), Record(0)},
         {},
         [](const Attributes& a) { EXPECT_EQ(a.shown, 0); }},
        {"a style past the table changes no style field",
         {Record(0x0B88, 77)},
         [](Attributes& a) { a.style.SetColorIndex(9); },
         [](const Attributes& a) {
             // 0x0B88 has the imposing bits of colour, transparency, pattern and width all set,
             // yet with no style to read from nothing may change: the colour stays at the root's 9
             // and the other fields keep their defaults.
             EXPECT_EQ(a.style.GetColorWord(), 9);
             EXPECT_EQ(a.style.GetWidth(), 0.1f);
             EXPECT_EQ(a.style.GetPatternWord(), 0u);
             EXPECT_EQ(a.style.GetTransparency(), 255);
         }},
        {"a style without colour under an imposing bit keeps the inherited colour",
         {Record(0x0008, noColor)},
         [](Attributes& a) { a.style.SetColorIndex(9); },
         [](const Attributes& a) {
             EXPECT_EQ(a.style.GetColorWord(), 9);
             // Only the colour is missing from the style. Width is neither imposed nor parent
             // first above, so the child's 3.0 replaces the default 0.1.
             EXPECT_EQ(a.style.GetWidth(), 3.0f) << "the width is still the style's";
         }},
        {"removed stays removed",
         {Record(0x2001), Record(0x0001), Record(0x0003)},
         {},
         [](const Attributes& a) { EXPECT_EQ(a.removed, 1); }},
        {"a layer of none changes nothing",
         {Record(0x0020, 0xFFFF, 4), Record(0x0020)},
         {},
         [](const Attributes& a) { EXPECT_EQ(a.layer, 4); }},
        {"the filter hides a marked entity and its subtree",
         {Record(0x4001), Record(0x0003), Record(0x0003)},
         [](Attributes& a) { a.flags[Attributes::kFilterActive] = 1; },
         [](const Attributes& a) {
             EXPECT_EQ(a.shown, 0);
             // The lock is what hides the subtree. The two records below are 0x0003, shown and
             // imposing, and would otherwise turn visibility back on.
             EXPECT_EQ(a.flags[Attributes::kShownLockedOff], 1);
         }},
        {"the filter keeps the marked ones when told",
         {Record(0x4001), Record(0x4003)},
         [](Attributes& a) {
             a.flags[Attributes::kFilterActive] = 1;
             // The mark value selects which side survives. At 0 entities with bit 0x4000 are
             // hidden, as in the case above; at 1 those without it are hidden, so both records
             // here need the bit to stay shown.
             a.flags[Attributes::kFilterMarkValue] = 1;
         },
         [](const Attributes& a) { EXPECT_EQ(a.shown, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Attributes state;
        if (c.root)
            c.root(state);
        // Each level merges into a new state, which then becomes the parent of the next, as in a
        // walk down a tree. The final state is that of the deepest record.
        for (const KvGraphicsRecord& record : c.chain) {
            Attributes child;
            child.Merge(&record, state, true, false);
            state = child;
        }
        c.check(state);
    }

    // Without a record the parent's state passes, filtered.
    Attributes parent;
    parent.flags[Attributes::kFilterActive] = 1;
    parent.flags[Attributes::kFilterMarkValue] = 1;
    Attributes child;
    // The two calls differ only in the third argument, so the change from shown to hidden can come
    // only from the filter.
    child.Merge(nullptr, parent, false, false);
    EXPECT_EQ(child.shown, 1) << "the filter does not apply";
    child.Merge(nullptr, parent, true, false);
    EXPECT_EQ(child.shown, 0) << "an entity without a record is not marked";
}

// With the last argument of Merge set, the colour's bits govern colour, pattern and width as one
// group, and the separate pattern bits have no say. The three merges cover an imposing child, a
// child under an imposing parent and a child with a free parent.
TEST_F(KvCascadedAttributesTest, CombinedModeMovesColourPatternAndWidthTogether) {
    const std::uint16_t red = SessionStyle(0, 2, 4.0f);
    const std::uint16_t blue = SessionStyle(6, 3, 5.0f);
    Attributes root;
    Attributes imposing, under, free;
    // 0x0008 imposes colour and 0x0200 imposes the line pattern. Outside combined mode the second
    // would bring blue's pattern 3 through an imposing parent.
    const KvGraphicsRecord imposeRed = Record(0x0008, red), plainBlue = Record(0x0200, blue);
    imposing.Merge(&imposeRed, root, true, true);
    EXPECT_EQ(imposing.style.GetColorWord(), 0);
    EXPECT_EQ(imposing.style.GetLinePatternIndex(), 2u);
    EXPECT_EQ(imposing.style.GetWidth(), 4.0f);
    EXPECT_EQ(imposing.flags[Attributes::kColorImposed] + imposing.flags[Attributes::kLinePatternImposed] +
                  imposing.flags[Attributes::kLineWidthImposed],
              3);
    // The parent now imposes all three fields, and blue lacks the colour bit, so red's 0, 2 and
    // 4.0 stay.
    under.Merge(&plainBlue, imposing, true, true);
    EXPECT_EQ(under.style.GetColorWord(), 0) << "all three inherited, the pattern bit does not count";
    EXPECT_EQ(under.style.GetLinePatternIndex(), 2u);
    EXPECT_EQ(under.style.GetWidth(), 4.0f);
    free.Merge(&plainBlue, root, true, true);
    EXPECT_EQ(free.style.GetColorWord(), 6);
    EXPECT_EQ(free.style.GetLinePatternIndex(), 3u);
    EXPECT_EQ(free.style.GetWidth(), 5.0f);
    // Blue's values come in because the root is free, not because of its 0x0200 bit, so no
    // imposing flag may be left behind for the children.
    EXPECT_EQ(free.flags[Attributes::kLinePatternImposed], 0);
}

// An item that the tests designate.
class Item : public KvStep {};

// Appends a new reference to the list and fills it in afterwards. The name is stored only along
// with a record: without one the name argument is ignored and the reference has no name info,
// which is the case where the parent's graphics apply.
KvStepEntityReference* Reference(KvgArrayOfHandle& references, KvStep* target, const KvGraphicsRecord* record,
                                 const char16_t* name = nullptr, KvCoordinateSystem* system = nullptr) {
    auto* reference = new KvStepEntityReference();
    references.Append(KvHandle(reference));
    reference->GetTargetHandle() = target;
    reference->SetLocalCoordinateSystem(system);
    if (record) {
        reference->GetOrMakeNameInfo().SetGraphics(*record);
        reference->GetOrMakeNameInfo().name.Set(name);
    }
    return reference;
}

// A reference in the parent's list that targets the entity replaces its graphics. The item has
// layer 2 and mark 0x4000, and the filter hides marked entities, so "shown" reveals whether the
// mark survived the replacement. A reference with a record keeps the mark and stays hidden; one
// without a record drops it and the item appears with the parent's missing layer, 0xFFFF.
TEST_F(KvCascadedAttributesTest, EntityReferencesReplaceTheGraphics) {
    KvHandleT<Item> item(new Item());
    item->GetOrMakeNameInfo().SetGraphics(Record(0x4003, 0xFFFF, 2));
    item->GetOrMakeNameInfo().name.Set(u"Bolt");
    KvHandleT<Item> other(new Item());
    auto* systems = reinterpret_cast<KvCoordinateSystem*>(&other); // identity only, never dereferenced

    struct Case {
        const char* what;
        std::function<void(KvgArrayOfHandle&)> references;
        std::uint16_t layer;
        std::uint8_t shown;
        const char16_t* name;
        bool designated;
    } cases[] = {
        {"no references: the entity's own, marked", [](KvgArrayOfHandle&) {}, 2, 0, u"Bolt", false},
        {"a reference to another entity", [&](KvgArrayOfHandle& r) { Reference(r, other.Get(), nullptr); }, 2, 0,
         u"Bolt", false},
        {"a reference without a record: the parent's graphics, unmarked",
         [&](KvgArrayOfHandle& r) { Reference(r, item.Get(), nullptr, nullptr, systems); }, 0xFFFF, 1, u"Bolt", true},
        {"a reference with a record and a name, the entity's mark carried",
         [&](KvgArrayOfHandle& r) {
             const KvGraphicsRecord shown = Record(0x0003, 0xFFFF, 8);
             Reference(r, item.Get(), &shown, u"Override", systems);
         },
         8, 0, u"Override", true},
        {"the last of two decides, the mark carried from the earlier record",
         [&](KvgArrayOfHandle& r) {
             // Neither record has bit 0x4000 itself. The item's mark passes to the first record
             // and from there to the second, so the result is layer 9 but hidden.
             const KvGraphicsRecord first = Record(0x0003, 0xFFFF, 8), second = Record(0x0003, 0xFFFF, 9);
             Reference(r, item.Get(), &first, u"First");
             Reference(r, item.Get(), &second, u"Second", systems);
         },
         9, 0, u"Second", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvgArrayOfHandle references;
        c.references(references);
        Attributes parent;
        parent.references = &references;
        // Keep entities whose mark is clear: the item's mark (0x4000) hides it, also through the records of
        // references that replace its own.
        parent.flags[Attributes::kFilterActive] = 1;
        // The state starts empty, so its name, layer and coordinate system can come only from the
        // entity, the references or the parent.
        Attributes state;
        state.ApplyToEntity(*item, parent, true, false);
        EXPECT_EQ(state.layer, c.layer);
        EXPECT_EQ(state.shown, c.shown);
        EXPECT_EQ(std::u16string(state.name.GetText()), c.name);
        // The coordinate system is taken from a matching reference even when that reference has no
        // record.
        EXPECT_EQ(state.coordinateSystem, c.designated ? systems : nullptr);
        EXPECT_EQ(state.references, &references) << "the parent's list passes down";
    }
}

} // namespace

namespace {

// Returns a bare pointer to a new object, so the caller has to put it into a handle. Body and
// second identity handle may be null, which the matching cases use to leave one side of the
// comparison empty.
KvReferenceOnTopoItem* FaceReference(KvgCountedObject* body, std::int32_t kind,
                                     std::initializer_list<std::uint32_t> indices,
                                     KvgCountedObject* identity2 = nullptr) {
    auto* face = new KvReferenceOnTopoItem();
    face->SetBody(body);
    face->SetTopologyKind(kind);
    face->GetIdentityHandle2() = identity2;
    for (std::uint32_t index : indices)
        face->GetIndices().Append(index);
    return face;
}

// A reference applies to a face when its kind is face, its index list is exactly that one index,
// and the first identity handle held by both sides is the same. The expected layer tells the
// source: 3 is the face's own record, 8 the first reference, 9 the later one and 0xFFFF the
// parent.
TEST_F(KvCascadedAttributesTest, FaceReferencesGiveSingleFacesTheirGraphics) {
    KvHandle body(new Item()), otherBody(new Item()), tag(new Item()), otherTag(new Item());
    // Both handles are filled, so a target that lacks a body can still match through the second
    // one. A target with neither has nothing in common with it and does not match.
    KvReferenceOnTopoItem identity;
    identity.SetBody(body.Get());
    identity.GetIdentityHandle2() = tag.Get();
    const KvGraphicsRecord faceRecord = Record(0x0001, 0xFFFF, 3), referenced = Record(0x0001, 0xFFFF, 8);
    const std::int32_t face = 1000009, edge = 1000006;
    struct Case {
        const char* what;
        std::function<KvReferenceOnTopoItem*()> target;
        bool withRecord;
        std::uint16_t layer;
    } cases[] = {
        {"the same face of the same body", [&] { return FaceReference(body.Get(), face, {2}); }, true, 8},
        {"an edge", [&] { return FaceReference(body.Get(), edge, {2}); }, true, 3},
        {"an index path",
         [&] {
             return FaceReference(body.Get(), face, {2, 5});
         },
         true, 3},
        {"another face", [&] { return FaceReference(body.Get(), face, {1}); }, true, 3},
        {"another body", [&] { return FaceReference(otherBody.Get(), face, {2}); }, true, 3},
        {"no body, the same second handle", [&] { return FaceReference(nullptr, face, {2}, tag.Get()); }, true, 8},
        {"the first handle both hold differs", [&] { return FaceReference(nullptr, face, {2}, otherTag.Get()); }, true,
         3},
        {"no handle held by both", [&] { return FaceReference(nullptr, face, {2}); }, true, 3},
        {"a matching reference without a record: the parent's graphics",
         [&] { return FaceReference(body.Get(), face, {2}); }, false, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvgArrayOfHandle references;
        KvHandleT<KvReferenceOnTopoItem> target(c.target());
        Reference(references, target.Get(), c.withRecord ? &referenced : nullptr);
        // A second reference to the same target, with its own layer 9. No case expects 9: for
        // faces the first match ends the search, even if it has no record, whereas for entities
        // the last match decides.
        const KvGraphicsRecord later = Record(0x0001, 0xFFFF, 9);
        Reference(references, target.Get(), &later);
        Attributes parent;
        parent.references = &references;
        parent.name = KvString(u"Body");
        Attributes state;
        state.ApplyToTopoItem(&faceRecord, identity, 2, parent, true, false);
        EXPECT_EQ(state.layer, c.layer) << "the first matching reference decides";
        EXPECT_EQ(std::u16string(state.name.GetText()), u"Body");
    }

    // Without a face record the references take no part.
    KvgArrayOfHandle references;
    KvHandleT<KvReferenceOnTopoItem> target(FaceReference(body.Get(), face, {2}));
    Reference(references, target.Get(), &referenced);
    Attributes parent;
    parent.references = &references;
    Attributes state;
    // The reference matches face 2 and carries layer 8, but with a null face record the layer
    // stays at none.
    state.ApplyToTopoItem(nullptr, identity, 2, parent, true, false);
    EXPECT_EQ(state.layer, 0xFFFF);
}

// Occurrences, parts and items of one test; the father links are broken at the end so that all are freed.
class Tree {
public:
    // Members are destroyed after this body has run, so the handles in the vector still hold every
    // occurrence while its links are being cut.
    ~Tree() {
        for (auto& o : m_occurrences) {
            o->SetFather(nullptr);
            o->SetPrototype(nullptr);
        }
        for (auto& o : m_occurrences)
            o->RemoveAllSons();
    }
    // The returned pointer stays valid when the vector grows, because only the handles move and
    // not the occurrences. Without a father the occurrence stands alone, as the root and the
    // prototype do.
    KvProductOccurence* Occurrence(KvProductOccurence* father = nullptr) {
        m_occurrences.emplace_back(new KvProductOccurence());
        if (father)
            father->AddSon(m_occurrences.back().Get());
        return m_occurrences.back().Get();
    }
    KvPartDefinition* Part(KvProductOccurence* owner) {
        auto* part = new KvPartDefinition();
        owner->SetPart(part);
        return part;
    }
    Item* AddItem(KvPartDefinition* part) {
        auto* item = new Item();
        part->GetRepresentationItems().Append(KvHandle(item));
        return item;
    }

private:
    std::vector<KvHandleT<KvProductOccurence>> m_occurrences;
};

// An entity without name info counts as unmarked, so entities that the marking never touched can
// be passed in.
bool Marked(const KvStep* entity) {
    return entity->GetNameInfo() && (entity->GetNameInfo()->behaviour & 0x4000);
}

// Marks must land on the designated entities and on the path from the root down to them. Items,
// parts and occurrences take part, including a part reached through a prototype and a cycle that
// must not hang the walk.
TEST_F(KvCascadedAttributesTest, MarkReferencedEntitiesAndTheirAncestors) {
    Tree tree;
    KvProductOccurence* root = tree.Occurrence();
    KvPartDefinition* rootPart = tree.Part(root);
    Item* designatedItem = tree.AddItem(rootPart);
    Item* plainItem = tree.AddItem(rootPart);
    KvProductOccurence* withPart = tree.Occurrence(root);
    KvPartDefinition* sonPart = tree.Part(withPart);
    Item* deepItem = tree.AddItem(sonPart);
    KvProductOccurence* designatedSon = tree.Occurrence(root);
    KvProductOccurence* belowDesignated = tree.Occurrence(designatedSon);
    KvProductOccurence* plainSon = tree.Occurrence(root);
    // An occurrence that takes its part from its prototype.
    KvProductOccurence* prototype = tree.Occurrence();
    KvPartDefinition* prototypePart = tree.Part(prototype);
    Item* prototypeItem = tree.AddItem(prototypePart);
    KvProductOccurence* instance = tree.Occurrence(root);
    instance->SetPrototype(prototype);
    // A son cycle below the root.
    KvProductOccurence* loop = tree.Occurrence(plainSon);
    // plainSon now lies below its own son, so a walk that does not remember where it has been
    // would never end.
    loop->AddSon(plainSon);
    // Gives this item a record before the marking, to show later that an entity off the path keeps
    // its behaviour word unchanged.
    plainItem->GetOrMakeNameInfo().behaviour = 0x0003;

    KvgArrayOfHandle references;
    for (KvStep* target :
         {static_cast<KvStep*>(designatedItem), static_cast<KvStep*>(deepItem), static_cast<KvStep*>(designatedSon),
          static_cast<KvStep*>(belowDesignated), static_cast<KvStep*>(prototypeItem)})
        Reference(references, target, nullptr);

    EXPECT_TRUE(MarkReferencedEntities(root, references, true));
    for (const KvStep* marked :
         std::initializer_list<const KvStep*>{root, rootPart, designatedItem, withPart, sonPart, deepItem,
                                              designatedSon, instance, prototypePart, prototypeItem})
        EXPECT_TRUE(Marked(marked));
    // Two of these are less obvious. belowDesignated is in the reference list, but the walk stops
    // at its designated father. The prototype only lends its part: the path runs from the instance
    // straight to that part, so the prototype occurrence itself stays unmarked.
    for (const KvStep* unmarked :
         std::initializer_list<const KvStep*>{plainItem, plainSon, loop, prototype, belowDesignated})
        EXPECT_FALSE(Marked(unmarked));
    EXPECT_EQ(root->GetNameInfo()->behaviour, 0x4001) << "a default record made for the mark";
    EXPECT_EQ(plainItem->GetNameInfo()->behaviour, 0x0003);

    // With false the same walk clears the mark, and the result still reports that a designated
    // entity was found.
    EXPECT_TRUE(MarkReferencedEntities(root, references, false));
    for (const KvStep* cleared : std::initializer_list<const KvStep*>{root, designatedItem, deepItem, prototypeItem})
        EXPECT_FALSE(Marked(cleared));
    // Only bit 0x4000 is removed. The record made for the mark stays behind with its default
    // 0x0001.
    EXPECT_EQ(root->GetNameInfo()->behaviour, 0x0001);

    KvgArrayOfHandle none;
    // The result is false when nothing below the start is designated, first because the list is
    // empty, then because plainSon leads only into the cycle.
    EXPECT_FALSE(MarkReferencedEntities(root, none, true));
    EXPECT_FALSE(MarkReferencedEntities(plainSon, references, true)) << "the cycle ends";
}

} // namespace
