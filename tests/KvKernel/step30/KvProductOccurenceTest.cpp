/*
 * Checks how an occurrence finds its values through its links to a prototype, external data, sons
 * and a father, and how trees of occurrences are copied, checked, searched and released. Most
 * tests are tables whose rows build a small graph with a lambda and compare the answer with the
 * expected one by pointer. The links hold references and may form cycles, so a helper owns the
 * occurrences of a test and breaks the links when the test ends. The last tests drive every walk
 * through cyclic links and release very long chains.
 */
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvStepEntityReference.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using Occurrence = KvProductOccurence;

// Occurrences of one test; the links between them are broken at the end so that every one is freed.
class Graph {
public:
    // Every occurrence reachable through sons (copies included) loses its links; the handles keep each one alive
    // until all links are gone.
    ~Graph() {
        // These are second handles to the same occurrences; the list then grows by the sons found,
        // such as those made by CopyTree, which the graph did not create itself.
        std::vector<KvHandleT<Occurrence>> all(m_nodes.begin(), m_nodes.end());
        // The set stops the walk on cycles and keeps an occurrence with several fathers from being
        // listed twice.
        std::unordered_set<const Occurrence*> seen(m_nodes.size() * 2);
        for (auto& o : m_nodes)
            seen.insert(o.Get());
        // The loop goes by index because the list grows while it is walked, which would invalidate
        // iterators. The inner loop reads the occurrence's own son array, so growth of the list
        // does not disturb it.
        for (std::size_t i = 0; i < all.size(); ++i)
            for (const KvHandle& son : all[i]->GetSons())
                if (son && seen.insert(static_cast<Occurrence*>(son.Get())).second)
                    all.emplace_back(static_cast<Occurrence*>(son.Get()));
        // All upward and sideways links go first and the sons after them. Nothing is destroyed in
        // either loop, since the list still holds a handle to each occurrence.
        for (auto& o : all) {
            o->SetFather(nullptr);
            o->SetPrototype(nullptr);
            o->SetExternalData(nullptr);
        }
        for (auto& o : all)
            o->RemoveAllSons();
    }
    // The returned pointer is borrowed: the graph's handle owns the occurrence. It stays valid
    // when the vector grows, because only the handles move.
    Occurrence* Add() {
        m_nodes.emplace_back(new Occurrence);
        return m_nodes.back().Get();
    }
    KvPartDefinition* Part() {
        m_parts.emplace_back(new KvPartDefinition);
        return m_parts.back().Get();
    }
    // The result has no handle yet, so the caller must pass it on to an occurrence, which takes it
    // over.
    static KvProductInformationGeneric* Info(double unit = 1.0, std::uint32_t code = 0) {
        auto* info = new KvProductInformationGeneric;
        info->SetUnit(unit);
        info->SetCode(code);
        return info;
    }

private:
    std::vector<KvHandleT<Occurrence>> m_nodes;
    std::vector<KvHandleT<KvPartDefinition>> m_parts;
};

// Plain addresses are enough to compare identity and order. They hold no reference, so the entries
// must be kept alive by the graph.
std::vector<const void*> Entries(const KvgArrayOfHandle& array) {
    std::vector<const void*> out;
    for (const KvHandle& h : array)
        out.push_back(h.Get());
    return out;
}

TEST(KvProductOccurenceLinks, EffectiveValues) {
    using Result = std::pair<std::vector<const void*>, std::vector<const void*>>; // actual, expected
    // Each rule builds its own graph and returns the actual pointers with the expected ones; the
    // text names the rule when they differ.
    struct Row {
        const char* rule;
        std::function<Result(Graph&)> run;
    };
    const Row rows[] = {
        {"last linked: prototype, then external data",
         [](Graph& g) {
             // The walk changes from one kind of link to the other: o leads to p by prototype, and
             // p leads to e by external data.
             Occurrence *o = g.Add(), *p = g.Add(), *e = g.Add();
             o->SetPrototype(p);
             p->SetExternalData(e);
             return Result{{o->GetLastLinked()}, {e}};
         }},
        {"last linked of an occurrence without links is itself",
         [](Graph& g) {
             Occurrence* o = g.Add();
             return Result{{o->GetLastLinked(), o->GetResolvedOccurrence()}, {o, o}};
         }},
        {"resolved: the prototype when it has no links",
         [](Graph& g) {
             Occurrence *o = g.Add(), *p = g.Add();
             o->SetPrototype(p);
             return Result{{o->GetResolvedOccurrence()}, {p}};
         }},
        {"resolved: the end of the chain behind the prototype",
         [](Graph& g) {
             // Three links of alternating kind are followed, from o over x and y to z, although o
             // itself has no prototype.
             Occurrence *o = g.Add(), *x = g.Add(), *y = g.Add(), *z = g.Add();
             o->SetExternalData(x);
             x->SetPrototype(y);
             y->SetExternalData(z);
             return Result{{o->GetResolvedOccurrence()}, {z}};
         }},
        {"product information from the prototype chain",
         [](Graph& g) {
             Occurrence *o = g.Add(), *p = g.Add(), *q = g.Add();
             // The occurrence's own information is set on purpose: once there is a prototype, the
             // one found at the end of the chain is used instead.
             o->SetProductInformation(Graph::Info());
             o->SetPrototype(p);
             p->SetPrototype(q);
             q->SetProductInformation(Graph::Info());
             return Result{{o->GetEffectiveProductInformation()}, {q->GetProductInformation()}};
         }},
        {"product information from the external data of an occurrence without sons",
         [](Graph& g) {
             Occurrence *o = g.Add(), *e = g.Add();
             o->SetExternalData(e);
             e->SetProductInformation(Graph::Info());
             return Result{{o->GetEffectiveProductInformation()}, {e->GetProductInformation()}};
         }},
        {"product information of an occurrence with sons and external data is its own",
         [](Graph& g) {
             Occurrence *o = g.Add(), *e = g.Add(), *s = g.Add();
             o->AddSon(s);
             o->SetExternalData(e);
             e->SetProductInformation(Graph::Info());
             // Asked before the occurrence has information of its own: the son keeps the walk out
             // of the external data, so the answer is null and not that of e. The second question,
             // after the own one is set, finds it.
             const void* none = o->GetEffectiveProductInformation();
             o->SetProductInformation(Graph::Info());
             return Result{{none, o->GetEffectiveProductInformation()}, {nullptr, o->GetProductInformation()}};
         }},
        {"product information walk stops at a prototype with sons",
         [](Graph& g) {
             // The son sits on the prototype here, not on o, and still closes the way to the
             // external data of p.
             Occurrence *o = g.Add(), *p = g.Add(), *e = g.Add(), *s = g.Add();
             o->SetPrototype(p);
             p->AddSon(s);
             p->SetExternalData(e);
             e->SetProductInformation(Graph::Info());
             return Result{{o->GetEffectiveProductInformation()}, {nullptr}};
         }},
        {"part: own first",
         [](Graph& g) {
             Occurrence *o = g.Add(), *p = g.Add();
             // Both occurrences have a part, so the answer shows that the prototype is not asked
             // when there is an own one.
             KvPartDefinition *own = g.Part(), *other = g.Part();
             o->SetPart(own);
             o->SetPrototype(p);
             p->SetPart(other);
             return Result{{o->GetEffectivePart()}, {own}};
         }},
        {"part: the first along the prototype chain",
         [](Graph& g) {
             Occurrence *o = g.Add(), *p = g.Add(), *q = g.Add();
             KvPartDefinition* part = g.Part();
             o->SetPrototype(p);
             p->SetPrototype(q);
             q->SetPart(part);
             return Result{{o->GetEffectivePart()}, {part}};
         }},
        {"part: of the prototype's external data, for an occurrence without sons",
         [](Graph& g) {
             // Neither o nor p has a part, so the search goes on in the external data of p and
             // from there along that occurrence's own prototype chain to f.
             Occurrence *o = g.Add(), *p = g.Add(), *e = g.Add(), *f = g.Add();
             KvPartDefinition* part = g.Part();
             o->SetPrototype(p);
             p->SetExternalData(e);
             e->SetPrototype(f);
             f->SetPart(part);
             return Result{{o->GetEffectivePart()}, {part}};
         }},
        {"part: none for an occurrence with sons and external data",
         [](Graph& g) {
             // The part of e stays unused, because an occurrence with sons does not borrow from
             // its external data.
             Occurrence *o = g.Add(), *e = g.Add(), *s = g.Add();
             o->AddSon(s);
             o->SetExternalData(e);
             e->SetPart(g.Part());
             return Result{{o->GetEffectivePart()}, {nullptr}};
         }},
        {"sons: own, else the first prototype that has some",
         [](Graph& g) {
             Occurrence *o = g.Add(), *p = g.Add(), *q = g.Add(), *s = g.Add(), *t = g.Add();
             o->SetPrototype(p);
             p->SetPrototype(q);
             q->AddSon(s);
             q->AddSon(t);
             Result r{Entries(o->GetEffectiveSons()), {s, t}};
             // Borrowed sons keep their real father: s belongs to q, although o lists it as an
             // effective son. Code that climbs from such a son does not arrive at o.
             EXPECT_EQ(s->GetFather(), q);
             return r;
         }},
        {"sons: the last prototype's empty list",
         [](Graph& g) {
             Occurrence *o = g.Add(), *p = g.Add();
             o->SetPrototype(p);
             // The addresses of the two arrays are compared, as both are empty: the answer is the
             // prototype's own array, not a copy and not the one of o.
             return Result{{&o->GetEffectiveSons()}, {&p->GetSons()}};
         }},
        {"external data: the first along the prototype chain",
         [](Graph& g) {
             Occurrence *o = g.Add(), *p = g.Add(), *q = g.Add(), *e = g.Add(), *f = g.Add();
             o->SetPrototype(p);
             p->SetPrototype(q);
             p->SetExternalData(e);
             q->SetExternalData(f);
             // The nearest one wins: for o the external data of p hides that of q, while q asked
             // directly still gives f.
             return Result{{o->GetEffectiveExternalData(), q->GetEffectiveExternalData()}, {e, f}};
         }},
        {"collected sons: the sons, then the external data itself",
         [](Graph& g) {
             // Because o has sons, e is listed as an entry of its own and its son u is not.
             Occurrence *o = g.Add(), *e = g.Add(), *s = g.Add(), *t = g.Add(), *u = g.Add();
             o->AddSon(s);
             o->AddSon(t);
             o->SetExternalData(e);
             e->AddSon(u);
             KvgArrayOfHandle out;
             o->CollectSons(out);
             return Result{Entries(out), {s, t, e}};
         }},
        {"collected sons: without sons, those collected from the external data",
         [](Graph& g) {
             // Without sons the external data is looked through instead of listed, here twice in a
             // row, so neither e nor f appears in the result.
             Occurrence *o = g.Add(), *e = g.Add(), *f = g.Add(), *s = g.Add(), *t = g.Add(), *u = g.Add();
             o->SetExternalData(e);
             e->SetExternalData(f);
             f->AddSon(s);
             f->AddSon(t);
             f->AddSon(u);
             KvgArrayOfHandle out;
             o->CollectSons(out);
             return Result{Entries(out), {s, t, u}};
         }},
        {"collected sons: the prototype's sons and external data",
         [](Graph& g) {
             // The prototype stands in for o completely: its son and its external data are listed,
             // but p itself is not.
             Occurrence *o = g.Add(), *p = g.Add(), *e = g.Add(), *s = g.Add();
             o->SetPrototype(p);
             p->AddSon(s);
             p->SetExternalData(e);
             KvgArrayOfHandle out;
             o->CollectSons(out);
             return Result{Entries(out), {s, e}};
         }},
    };
    for (const Row& row : rows) {
        Graph g;
        // The graph outlives the comparison below; its pointers would otherwise refer to freed
        // occurrences.
        const Result r = row.run(g);
        EXPECT_EQ(r.first, r.second) << row.rule;
    }
}

TEST(KvProductOccurence, FlagsAndLoadStates) {
    Graph g;
    Occurrence *o = g.Add(), *p = g.Add(), *q = g.Add();
    o->SetPrototype(p);
    p->SetPrototype(q);
    // The flags are set on the last prototype only, so the answers for o must come through the
    // chain. With 0x5 it is a container and the default; with 0x8 below it is a configuration and
    // not the default.
    q->SetFlags(0x5);
    bool isDefault = false;
    EXPECT_TRUE(o->IsContainer(&isDefault));
    EXPECT_TRUE(isDefault);
    EXPECT_FALSE(o->IsConfiguration(&isDefault));
    q->SetFlags(0x8);
    // Preset to the opposite of the expected value, so that a call that writes nothing is noticed.
    isDefault = true;
    EXPECT_TRUE(o->IsConfiguration(&isDefault));
    EXPECT_FALSE(isDefault);
    EXPECT_TRUE(o->IsConfiguration());

    // Skipped is the occurrence's own flag.
    q->SetSkipFlag(true);
    EXPECT_FALSE(o->IsSkipped());
    o->SetSkipFlag(true);
    EXPECT_TRUE(o->IsSkipped());
    o->SetSkipFlag(false);
    EXPECT_FALSE(o->IsSkipped());

    struct Status {
        std::uint32_t s;
        std::int32_t state;
        std::uint32_t flags;
    };
    // The rows give the status, the expected load state and the expected flags. Only status 3 adds
    // a bit, turning 0x03 into 0x23; the values 0 and 9 end at -2 like status 3 but leave the
    // flags alone.
    const Status statuses[] = {{1, 5, 0x03}, {2, -1, 0x03}, {3, -2, 0x23}, {4, 4, 0x03}, {0, -2, 0x03}, {9, -2, 0x03}};
    Occurrence* r = g.Add();
    // With information present, the sign of the load state alone decides whether it is known.
    r->SetProductInformation(Graph::Info());
    for (const Status& st : statuses) {
        // The value 7 is not the result of any row, so a status that failed to set the state would
        // show.
        r->SetLoadState(7);
        r->SetProductLoadStatus(0x03, st.s);
        EXPECT_EQ(r->GetLoadState(), st.state) << st.s;
        EXPECT_EQ(r->GetFlags(), st.flags) << st.s;
        EXPECT_EQ(r->IsLoadStateKnown(), st.state >= 0) << st.s;
    }
    // No product information anywhere: the load state is not known, the unit is 1.
    o->SetLoadState(4);
    // The state 4 set on o does not help: without product information on the chain it is not
    // counted as known.
    EXPECT_FALSE(o->IsLoadStateKnown());
    EXPECT_EQ(o->GetUnit(), 1.0);
    EXPECT_EQ(o->GetProductCode(), 0u);
    // One object at the end of the prototype chain is enough to give o its unit and its code.
    q->SetProductInformation(Graph::Info(25.4, 77));
    EXPECT_EQ(o->GetUnit(), 25.4);
    EXPECT_EQ(o->GetProductCode(), 77u);
    q->SetLoadState(5);
    EXPECT_TRUE(o->IsLoadStateKnown()) << "the resolved occurrence's state counts";
}

TEST(KvProductOccurence, OwnedMembersAreAdoptedOrCopied) {
    auto* fresh = new KvCartesianTransformation3d;
    auto* info = Graph::Info(2.0);
    KvHandleT<KvFilter> shared(new KvFilter);
    // The information and the location have no holder yet and are taken over as they are. The
    // filter is already held by a handle, so the occurrence makes its own copy.
    KvHandleT<Occurrence> o(new Occurrence(info, fresh, shared.Get()));
    EXPECT_EQ(o->GetLocation(), fresh);
    // A location taken over carries this special count in place of an ordinary number of
    // references.
    EXPECT_EQ(fresh->GetReferenceCount(), KvgCountedObject::kOwnedCount);
    EXPECT_EQ(o->GetProductInformation(), info);
    ASSERT_NE(o->GetEntityFilter(), nullptr);
    EXPECT_NE(o->GetEntityFilter(), shared.Get()) << "a shared filter is copied";
    // The only reference left is that of the test's own handle; the occurrence did not add one.
    EXPECT_EQ(shared->GetReferenceCount(), 1u);

    // Held through the base type, so the right class can only be kept if the object copies itself.
    // The mirror answer below shows that its contents came along too.
    KvHandleT<KvTransformation3d> held(new KvCartesianTransformation3d);
    static_cast<KvCartesianTransformation3d*>(held.Get())->SetBehaviour(0x04);
    o->SetLocation(held.Get());
    ASSERT_NE(o->GetLocation(), held.Get());
    EXPECT_TRUE(o->GetLocation()->IsKindOf(KvCartesianTransformation3d::kClassId)) << "copied by its clone";
    EXPECT_TRUE(o->GetLocation()->IsMirror());
    o->SetLocation(nullptr);
    EXPECT_EQ(o->GetLocation(), nullptr);
    // These are the values of an occurrence on which neither was set.
    EXPECT_EQ(o->GetExtraWord(), 3u);
    EXPECT_EQ(o->GetLoadState(), -2);
}

TEST(KvProductOccurence, SonsFathersAndLists) {
    Graph g;
    Occurrence *o = g.Add(), *s = g.Add(), *t = g.Add();
    o->AddSon(s);
    o->AddSon(t);
    EXPECT_EQ(t->GetFather(), o);
    // The answer is the index the son had, 1 for the second son, or -1 when it is not among the
    // sons.
    EXPECT_EQ(o->RemoveSon(t), 1);
    EXPECT_EQ(o->RemoveSon(t), -1);
    EXPECT_EQ(o->GetSonCount(), 1u);

    // Fathers are occurrences or kinds of 1000124; anything else is ignored.
    KvHandleT<KvFilter> filter(new KvFilter);
    // The call with the wrong kind of object keeps the present father; it does not clear it.
    // Clearing takes an explicit null.
    s->SetFather(filter.Get());
    EXPECT_EQ(s->GetFather(), o);
    s->SetFather(nullptr);
    EXPECT_EQ(s->GetFather(), nullptr);

    o->AddDisplayFilter(filter.Get());
    // Adding the same filter again changes nothing, so the list holds each filter object once.
    o->AddDisplayFilter(filter.Get());
    EXPECT_EQ(o->GetDisplayFilters().GetCount(), 1u);

    // Entity references come from the prototype while the occurrence has none.
    Occurrence* p = g.Add();
    t->SetPrototype(p);
    KvHandleT<KvStepEntityReference> reference(new KvStepEntityReference);
    p->AddEntityReference(reference.Get());
    // Comparing addresses shows that t answers with the prototype's list itself, while its own
    // list stays empty.
    EXPECT_EQ(&t->GetEntityReferences(), &p->GetOwnEntityReferences());
    EXPECT_TRUE(t->GetOwnEntityReferences().IsEmpty());
    // The first entry of its own makes t answer with its own list; the prototype's entries are
    // then hidden, not joined to it.
    t->AddEntityReference(reference.Get());
    EXPECT_EQ(&t->GetEntityReferences(), &t->GetOwnEntityReferences());
    EXPECT_EQ(t->RemoveEntityReference(reference.Get()), 0);
    EXPECT_EQ(t->RemoveEntityReference(reference.Get()), -1);
}

// Gives an entity an attribute list with one integer value for each title. The entity keeps the
// list, and the returned pointer serves only to compare identity while the entity lives.
KvArrayOfModellerAttributes* AttachAttributes(KvStep* entity,
                                              std::initializer_list<std::pair<const char16_t*, int>> list) {
    auto* attributes = new KvArrayOfModellerAttributes;
    for (const auto& [title, value] : list) {
        KvModellerAttribute a;
        a.SetTitle(KvString(title));
        // The value lives inside the attribute, so it is filled through this reference before the
        // attribute is appended to the list.
        KvSingleModellerAttribute& v = a.AppendEmpty();
        v.SetType(1);
        v.SetInteger(value);
        attributes->Append(a);
    }
    entity->AddAdditionalData(attributes);
    return attributes;
}

TEST(KvProductOccurence, Attributes) {
    Graph g;
    Occurrence *o = g.Add(), *p = g.Add();
    KvPartDefinition* part = g.Part();
    o->SetPrototype(p);
    EXPECT_EQ(o->GetModellerAttributes(), nullptr);
    KvArrayOfModellerAttributes* inherited = AttachAttributes(p, {{u"Material", 1}});
    EXPECT_EQ(o->GetModellerAttributes(), inherited);
    EXPECT_EQ(o->FindModellerAttributes(), inherited);
    // From here on the occurrence's own list is returned alone; the inherited "Material" is no
    // longer reachable through GetModellerAttributes.
    KvArrayOfModellerAttributes* own = AttachAttributes(o, {{u"Author", 2}, {u"Revision", 3}});
    EXPECT_EQ(o->GetModellerAttributes(), own);

    // Part first, then the prototype's, then the own ones: by title the occurrence's value wins.
    p->SetPart(part);
    AttachAttributes(part, {{u"Author", 9}, {u"Mass", 4}});
    KvArrayOfModellerAttributes merged;
    // Five attributes with four titles go in: Author 9 and Mass from the part, Material from the
    // prototype, Author 2 and Revision from o. The later Author replaces the earlier one, which
    // leaves four.
    o->CollectAttributes(merged, true);
    ASSERT_EQ(merged.GetCount(), 4u);
    const int author = merged.FindByTitle(u"Author");
    ASSERT_GE(author, 0);
    EXPECT_EQ(merged.GetAt(author).GetAt(0).GetInteger(), 2);
    EXPECT_GE(merged.FindByTitle(u"Mass"), 0);
    EXPECT_GE(merged.FindByTitle(u"Material"), 0);

    // Without merging: the part's twice (once for each occurrence of the chain), the prototype's, the own ones.
    KvArrayOfModellerAttributes all;
    o->CollectAttributes(all, false);
    // The count is 2 + 2 for the part, 1 for the prototype and 2 for the occurrence. Hence index 0
    // is the part's Author, index 4 the Material and index 6 the Revision.
    ASSERT_EQ(all.GetCount(), 7u);
    EXPECT_EQ(all.GetAt(0).GetAt(0).GetInteger(), 9);
    EXPECT_EQ(all.GetAt(4).GetAt(0).GetInteger(), 1);
    EXPECT_EQ(all.GetAt(6).GetAt(0).GetInteger(), 3);
}

// The copies point to the same parts but get a name record and product information of their own.
// The prototype and the location are not carried over: both are null in the copies although the
// sources have them.
TEST(KvProductOccurence, CopyTreeSharesPartsAndCopiesTheRest) {
    Graph g;
    Occurrence *root = g.Add(), *a = g.Add(), *b = g.Add(), *leaf = g.Add();
    KvPartDefinition *pa = g.Part(), *pl = g.Part();
    root->AddSon(a);
    root->AddSon(b);
    a->AddSon(leaf);
    a->SetPart(pa);
    leaf->SetPart(pl);
    leaf->SetName(u"leaf");
    leaf->SetProductInformation(Graph::Info(3.0));
    // Sets the flags and, through status 4, the load state together; both are looked for in the
    // copy below.
    leaf->SetProductLoadStatus(0x2, 4);
    leaf->SetExtraWord(11);
    leaf->SetLocation(new KvCartesianTransformation3d);
    a->SetPrototype(g.Add());

    Occurrence* copy = g.Add();
    // The copied sons are placed under an occurrence that already exists, so the caller decides
    // who holds the top of the new tree.
    copy->CopyTree(*root);
    ASSERT_EQ(copy->GetSonCount(), 2u);
    Occurrence* ca = copy->GetSon(0);
    EXPECT_NE(ca, a);
    // The father links must lead into the new tree; a link to the old root would tie the two trees
    // together.
    EXPECT_EQ(ca->GetFather(), copy);
    EXPECT_EQ(ca->GetPart(), pa);
    EXPECT_EQ(ca->GetPrototype(), nullptr);
    ASSERT_EQ(ca->GetSonCount(), 1u);
    Occurrence* cl = ca->GetSon(0);
    EXPECT_NE(cl, leaf);
    EXPECT_EQ(cl->GetPart(), pl);
    EXPECT_EQ(std::u16string(cl->GetName()), u"leaf");
    EXPECT_NE(cl->GetNameInfo(), leaf->GetNameInfo());
    ASSERT_NE(cl->GetProductInformation(), nullptr);
    EXPECT_NE(cl->GetProductInformation(), leaf->GetProductInformation());
    EXPECT_EQ(cl->GetUnit(), 3.0);
    EXPECT_EQ(cl->GetLoadState(), 4);
    EXPECT_EQ(cl->GetFlags(), 0x2u);
    EXPECT_EQ(cl->GetExtraWord(), 11u);
    EXPECT_EQ(cl->GetLocation(), nullptr);
    EXPECT_EQ(copy->GetSon(1)->GetSonCount(), 0u);
    // A source without a name record leaves the copy without one.
    EXPECT_EQ(ca->GetNameInfo(), nullptr);
    // Each level's new occurrences are held by the tree alone.
    EXPECT_EQ(cl->GetReferenceCount(), 1u);
}

TEST(KvProductOccurence, CheckTree) {
    // Each row prepares one occurrence and tells whether the check should accept it. It needs
    // product information and a known load state for the occurrence and for each son reached, and
    // no part that holds items.
    struct Row {
        const char* name;
        std::function<void(Graph&, Occurrence*)> build;
        bool expected;
    };
    const Row rows[] = {
        {"no product information", [](Graph&, Occurrence*) {}, false},
        {"load state not set", [](Graph&, Occurrence* o) { o->SetProductInformation(Graph::Info()); }, false},
        {"loaded",
         [](Graph&, Occurrence* o) {
             o->SetProductInformation(Graph::Info());
             o->SetLoadState(4);
         },
         true},
        {"load error counts as known",
         [](Graph&, Occurrence* o) {
             o->SetProductInformation(Graph::Info());
             o->SetLoadState(5);
         },
         true},
        {"a part holding an item",
         [](Graph& g, Occurrence* o) {
             o->SetProductInformation(Graph::Info());
             o->SetLoadState(4);
             KvPartDefinition* part = g.Part();
             // One item is enough to fail the check; the next row shows that the part as such does
             // no harm.
             part->GetRepresentationItems().Append(KvHandle(new KvCoordinateSystem));
             o->SetPart(part);
         },
         false},
        {"an empty part",
         [](Graph& g, Occurrence* o) {
             o->SetProductInformation(Graph::Info());
             o->SetLoadState(4);
             o->SetPart(g.Part());
         },
         true},
        {"a son that is not loaded",
         [](Graph& g, Occurrence* o) {
             o->SetProductInformation(Graph::Info());
             o->SetLoadState(4);
             // The son has information but no load state, and that alone fails the tree although
             // its father is loaded.
             Occurrence* s = g.Add();
             s->SetProductInformation(Graph::Info());
             o->AddSon(s);
         },
         false},
        {"the prototype's sons are checked",
         [](Graph& g, Occurrence* o) {
             // Here o has neither information nor sons of its own. Both come from p, and the bare
             // son s, found through the prototype, makes the check fail.
             Occurrence *p = g.Add(), *s = g.Add();
             p->SetProductInformation(Graph::Info());
             p->SetLoadState(4);
             o->SetPrototype(p);
             p->AddSon(s);
         },
         false},
        {"loaded with loaded sons through the prototype",
         [](Graph& g, Occurrence* o) {
             // The state of o itself is not set; the prototype's state 4 counts for it, and its
             // loaded son completes the tree.
             Occurrence *p = g.Add(), *s = g.Add();
             p->SetProductInformation(Graph::Info());
             p->SetLoadState(4);
             s->SetProductInformation(Graph::Info());
             s->SetLoadState(4);
             o->SetPrototype(p);
             p->AddSon(s);
         },
         true},
    };
    for (const Row& row : rows) {
        Graph g;
        Occurrence* o = g.Add();
        row.build(g, o);
        EXPECT_EQ(o->CheckTree(), row.expected) << row.name;
    }
}

TEST(KvProductOccurence, CollectPartDefinitionsListsSharedPartsOnce) {
    Graph g;
    Occurrence *root = g.Add(), *a = g.Add(), *b = g.Add(), *c = g.Add();
    KvPartDefinition *shared = g.Part(), *own = g.Part();
    root->AddSon(a);
    root->AddSon(b);
    root->AddSon(c);
    a->SetPart(shared);
    b->SetPart(shared);
    c->SetPart(own);
    KvgArrayOfHandle parts;
    root->CollectPartDefinitions(parts);
    // The order is that of the first meeting: the part shared by a and b is listed when a is
    // visited, then the part of c.
    EXPECT_EQ(Entries(parts), (std::vector<const void*>{shared, own}));
    // The array is sized to the two parts found, not to the three sons that have one.
    EXPECT_EQ(parts.GetCapacity(), 2u);
    // No visit mark is left behind.
    for (const KvgObjectWithAdditionalData* o :
         std::initializer_list<const KvgObjectWithAdditionalData*>{root, a, b, c, shared, own})
        EXPECT_EQ(o->GetAdditionalDataList(), nullptr);
}

// Links that come back to where they started: every walk answers.
TEST(KvProductOccurence, CyclesEnd) {
    // Each row returns the occurrence from which all the walks below are started.
    struct Row {
        const char* name;
        std::function<Occurrence*(Graph&)> build;
    };
    const Row rows[] = {
        {"own prototype",
         [](Graph& g) {
             Occurrence* o = g.Add();
             o->SetPrototype(o);
             return o;
         }},
        {"own external data",
         [](Graph& g) {
             Occurrence* o = g.Add();
             o->SetExternalData(o);
             return o;
         }},
        {"each other's prototype",
         [](Graph& g) {
             Occurrence *a = g.Add(), *b = g.Add();
             a->SetPrototype(b);
             b->SetPrototype(a);
             return a;
         }},
        {"each other's external data",
         [](Graph& g) {
             Occurrence *a = g.Add(), *b = g.Add();
             a->SetExternalData(b);
             b->SetExternalData(a);
             return a;
         }},
        {"prototype and external data",
         [](Graph& g) {
             // The cycle closes over two different kinds of link, so a guard that watches only one
             // kind would not notice the return to a.
             Occurrence *a = g.Add(), *b = g.Add();
             a->SetPrototype(b);
             b->SetExternalData(a);
             return a;
         }},
        {"son cycle",
         [](Graph& g) {
             // All three get information and a loaded state, so that the check of this tree after
             // the loop can only fail because of the cycle.
             Occurrence *a = g.Add(), *b = g.Add(), *c = g.Add();
             a->AddSon(b);
             b->AddSon(c);
             c->AddSon(a);
             a->SetProductInformation(Graph::Info());
             a->SetLoadState(4);
             b->SetProductInformation(Graph::Info());
             b->SetLoadState(4);
             c->SetProductInformation(Graph::Info());
             c->SetLoadState(4);
             return a;
         }},
        {"own son",
         [](Graph& g) {
             Occurrence* a = g.Add();
             a->AddSon(a);
             return a;
         }},
    };
    for (const Row& row : rows) {
        Graph g;
        Occurrence* o = row.build(g);
        SCOPED_TRACE(row.name);
        EXPECT_NE(o->GetLastLinked(), nullptr);
        EXPECT_NE(o->GetResolvedOccurrence(), nullptr);
        // The results of these calls do not matter; the test is that each of them returns.
        o->GetEffectiveProductInformation();
        o->GetEffectivePart();
        o->GetEffectiveSons();
        o->GetEffectiveExternalData();
        o->GetModellerAttributes();
        o->FindModellerAttributes();
        o->GetEntityReferences();
        o->IsContainer();
        o->IsLoadStateKnown();
        o->GetUnit();
        KvgArrayOfHandle sons;
        o->CollectSons(sons);
        // No row has more than three occurrences, so a larger count would mean that one was
        // collected twice.
        EXPECT_LE(sons.GetCount(), 3u);
        o->CheckTree();
        KvArrayOfModellerAttributes attributes;
        o->CollectAttributes(attributes, false);
        KvgArrayOfHandle parts;
        o->CollectPartDefinitions(parts);
        // The target comes from the graph, so its links, and those of the copied sons reached from
        // it, are broken at the end as well.
        Occurrence* copy = g.Add();
        copy->CopyTree(*o);
        // Each starting occurrence has one son at most, and its copy must not gain more by going
        // around the cycle.
        EXPECT_LE(copy->GetSonCount(), 1u);
    }
    // A son cycle is checked once around.
    Graph g;
    // The index picks the "son cycle" row, so a row inserted before it or removed would make this
    // check run on another graph.
    Occurrence* a = rows[5].build(g);
    EXPECT_TRUE(a->CheckTree());
}

// Occurrences that count their destructions.
struct CountedOccurrence : KvProductOccurence {
    // The counter is kept by reference and must outlive every occurrence, which is why the tests
    // declare it before the handles.
    explicit CountedOccurrence(int& destroyed) : m_destroyed(destroyed) {}
    ~CountedOccurrence() override { ++m_destroyed; }
    int& m_destroyed;
};

TEST(KvProductOccurence, LongChainsAreReleasedWithoutNestingADestructorPerLevel) {
    // Each chain is held by its first occurrence only; its release frees every occurrence of the chain.
    struct Row {
        const char* name;
        // Makes the upper occurrence the only holder of the lower one. A link back from lower to
        // upper would form a cycle of references, and the chain would not be freed.
        std::function<void(Occurrence&, Occurrence&)> link;
    };
    const Row rows[] = {
        {"sons, the father links cleared as a model file clears them",
         [](Occurrence& upper, Occurrence& lower) {
             // AddSon also gives the son a father link, which holds the father in turn. Clearing
             // it leaves a chain of references that runs downward only.
             upper.AddSon(&lower);
             lower.SetFather(nullptr);
         }},
        {"prototypes", [](Occurrence& upper, Occurrence& lower) { upper.SetPrototype(&lower); }},
        {"external data",
         [](Occurrence& upper, Occurrence& lower) {
             // The father link is cleared here too, so that nothing leads back to the upper
             // occurrence.
             upper.SetExternalData(&lower);
             lower.SetFather(nullptr);
         }},
        {"fathers", [](Occurrence& upper, Occurrence& lower) { upper.SetFather(&lower); }},
    };
    // Deep enough that a release with one nested destructor for each level would be likely to
    // exhaust the stack.
    constexpr int kLevels = 300000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int destroyed = 0;
        {
            KvHandleT<Occurrence> first(new CountedOccurrence(destroyed));
            Occurrence* upper = first.Get();
            for (int i = 1; i < kLevels; ++i) {
                // This handle goes away at the end of each round, after the link is made; from
                // then on only the upper occurrence holds the lower one.
                KvHandleT<Occurrence> lower(new CountedOccurrence(destroyed));
                row.link(*upper, *lower);
                upper = lower.Get();
            }
            // Confirms that the links really hold the chain: without them, occurrences would
            // already have been freed while it was built.
            EXPECT_EQ(destroyed, 0);
        }
        // An exact count shows both that no level was left behind and that none was destroyed
        // twice.
        EXPECT_EQ(destroyed, kLevels);
    }
    // A son shared with a live occurrence survives the release of its other father.
    int destroyed = 0;
    KvHandleT<Occurrence> keeper(new CountedOccurrence(destroyed));
    {
        KvHandleT<Occurrence> father(new CountedOccurrence(destroyed));
        KvHandleT<Occurrence> son(new CountedOccurrence(destroyed));
        father->AddSon(son.Get());
        // The son now has two holders. Its father link is cleared next, so that the son does not
        // hold either of them in return.
        keeper->AddSon(son.Get());
        son->SetFather(nullptr);
    }
    // Only the father is gone. The release must not take apart a son that someone else still
    // holds, even though it empties whole chains.
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(keeper->GetSonCount(), 1u);
    EXPECT_EQ(keeper->GetSon(0)->GetSonCount(), 0u);
    keeper->RemoveAllSons();
    // The father and the son make two; the keeper itself is still alive here and is released after
    // this check.
    EXPECT_EQ(destroyed, 2);
}

} // namespace
