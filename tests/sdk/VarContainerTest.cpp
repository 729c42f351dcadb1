#include "sdk/HostAttributes.h"
#include "sdk/J5Exception.h"
#include "sdk/VarArray.h"
#include "sdk/VarObject.h"

#include "support/VarTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

VarObject* NewObject() {
    return new VarObject;
}

// Releases a container at the end of a test.
struct Owned {
    j5_interface* object;
    ~Owned() { object->Release(); }
};

std::vector<std::string> Keys(j5_varObject* object) {
    std::vector<std::string> keys;
    for (int i = 0; i < object->GetCount(); ++i)
        keys.push_back(object->GetKeyName(i, nullptr));
    return keys;
}

// A host object whose parameters are a map; SetParam can be made to refuse. It owns the root it was given.
class FakeHost final : public j5_EXTENSION {
public:
    ~FakeHost() {
        if (j5_EXTENSION* root = Interface(128))
            root->Release();
    }
    void DeleteThis() override { delete this; }
    const char* GetTypeName() override { return "FAKEHOST"; }
    std::uint64_t GetParam(int id, std::uint64_t, j5_VALUETYPE) override {
        auto it = params.find(id);
        return it == params.end() ? 0 : it->second;
    }
    std::uint64_t SetParam(int id, std::uint64_t value, j5_VALUETYPE type) override {
        calls.push_back({id, type});
        if (refuse)
            return 0;
        params[id] = value;
        return 1;
    }
    j5_EXTENSION* Interface(int id) { return reinterpret_cast<j5_EXTENSION*>(GetParam(id, 0, 15)); }
    void SetInterface(int id, j5_EXTENSION* object) { params[id] = reinterpret_cast<std::uintptr_t>(object); }

    std::map<int, std::uint64_t> params;
    std::vector<std::pair<int, int>> calls;
    bool refuse = false;
};

} // namespace

TEST(VarObject, KeysIdsAndNames) {
    VarObject* o = NewObject();
    Owned owned{o};
    o->GetFieldA("#7").SetInt(1);
    EXPECT_EQ(o->FindField(7), &o->GetField(7));
    EXPECT_EQ(o->FindFieldW(u"#7"), o->FindField(7));
    EXPECT_STREQ(o->GetKeyName(0, nullptr), "#7");
    int id = -1;
    EXPECT_EQ(o->GetKeyName(0, &id), nullptr);
    EXPECT_EQ(id, 7);

    // A wide name and the same name in UTF-8 with other letter case (A-Z only) reach one field.
    o->GetFieldW(u"Gr\u00f6\u00dfe").SetInt(2);
    ASSERT_NE(o->FindFieldA("gR\xc3\xb6\xc3\x9f"
                            "E"),
              nullptr);
    EXPECT_EQ(o->FindFieldA("gR\xc3\xb6\xc3\x9f"
                            "E")
                  ->GetInt(),
              2);
    EXPECT_EQ(&o->GetFieldA("GR\xc3\xb6\xc3\x9f"
                            "E"),
              o->FindFieldW(u"gr\u00f6\u00dfe"));
    EXPECT_EQ(o->FindFieldA("GR\xc3\x96\xc3\x9f"
                            "E"),
              nullptr); // other letters keep their case

    o->GetFieldA("#a").SetInt(3); // no digit after "#": an ordinary name
    EXPECT_EQ(o->FindField(0), nullptr);
    EXPECT_EQ(o->GetCount(), 3);

    // Ids first in ascending order, then names in folded order.
    o->GetField(-5);
    o->GetField(12);
    o->GetFieldA("apple");
    o->GetFieldA("Banana");
    o->GetFieldW(u"cherry");
    o->GetFieldA("\xf0\x9f\x98\x80"); // a character outside the basic plane, as 4 bytes
    o->GetFieldW(u"\xd83d\xde00");    // the same character as two separately encoded halves
    const std::vector<std::string> expected = {"#-5",
                                               "#7",
                                               "#12",
                                               "#a",
                                               "apple",
                                               "Banana",
                                               "cherry",
                                               "Gr\xc3\xb6\xc3\x9f"
                                               "e",
                                               "\xed\xa0\xbd\xed\xb8\x80",
                                               "\xf0\x9f\x98\x80"};
    EXPECT_EQ(Keys(o), expected);

    j5_var key;
    EXPECT_EQ(o->GetKeyVariant(key, 1).GetInt(), 7);
    j5_var* value = o->GetKeyAndValue(5, key);
    EXPECT_STREQ(key.GetString(), "Banana");
    EXPECT_EQ(value, o->FindFieldA("BANANA"));
    EXPECT_EQ(o->GetValueAt(1)->GetInt(), 1);
    EXPECT_EQ(o->GetValueAt(10), nullptr);
    EXPECT_EQ(o->GetKeyName(10, nullptr), nullptr);
}

TEST(VarObject, RemovalsAndCopies) {
    VarObject* o = NewObject();
    Owned owned{o};
    o->GetFieldA("a").SetString("one");
    o->GetFieldA("b").SetString("two");
    o->GetFieldA("c").SetString("three");
    EXPECT_FALSE(o->RemoveAt(3));
    EXPECT_TRUE(o->RemoveAt(1));
    EXPECT_EQ(Keys(o), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(o->RemoveFieldW(u"A"));
    EXPECT_FALSE(o->RemoveFieldA("a"));
    o->GetField(4);
    EXPECT_TRUE(o->RemoveFieldA("#4"));
    EXPECT_FALSE(o->RemoveField(4));

    VarObject* target = NewObject();
    Owned ownedTarget{target};
    target->GetFieldA("c").SetInt(1);
    o->GetField(9).SetInt(9);
    EXPECT_TRUE(o->CopyFieldsTo(target, 0));
    EXPECT_EQ(target->FindFieldA("c")->GetInt(), 1);
    EXPECT_EQ(target->FindField(9)->GetInt(), 9);
    EXPECT_TRUE(o->CopyFieldsTo(target, 1));
    EXPECT_STREQ(target->FindFieldA("c")->GetString(), "three");

    // Containers are shared by a copy of fields.
    o->GetFieldA("list")[0].SetInt(1);
    o->CopyFieldsTo(target, 1);
    EXPECT_EQ(target->FindFieldA("list")->GetInterface(), o->FindFieldA("list")->GetInterface());

    o->Clear();
    EXPECT_EQ(o->GetCount(), 0);
    EXPECT_TRUE(o->IsTypeOf("VarObject"));
    EXPECT_TRUE(o->IsTypeOf("j5_refsource"));
    EXPECT_FALSE(o->IsTypeOf("VARARRAY"));
    EXPECT_STREQ(o->GetTypeName(), "VAROBJECT");
}

TEST(VarArray, IndicesRangesAndResizing) {
    VarArray* a = new VarArray;
    Owned owned{a};
    for (int i = 0; i < 3; ++i)
        a->GetAt(i).SetInt(i + 1);
    EXPECT_EQ(a->GetAt(-1).GetInt(), 3);
    EXPECT_EQ(a->GetAt(-3).GetInt(), 1);
    EXPECT_EQ(a->GetAt(3).GetType(), 0u); // appended
    EXPECT_EQ(a->GetCount(), 4);
    try {
        a->GetAt(5);
        FAIL() << "no exception";
    } catch (const j5_EXCEPTION& e) {
        EXPECT_STREQ(e.what(), "VarArray: invalid array index");
    }
    EXPECT_THROW(a->GetAt(-9), j5_EXCEPTION);
    EXPECT_EQ(a->GetCount(), 4);

    a->Resize(3);
    EXPECT_EQ(a->RemoveRange(3, 1), 0);
    EXPECT_EQ(a->RemoveRange(1, 10), 2);
    EXPECT_EQ(a->GetCount(), 1);
    EXPECT_EQ(a->GetAt(0).GetInt(), 1);
    a->Resize(3);
    EXPECT_EQ(a->GetAt(2).GetType(), 0u);

    // References stay valid while elements are appended.
    j5_var& first = a->GetAt(0);
    for (int i = 0; i < 100; ++i)
        a->Append(first);
    EXPECT_EQ(first.GetInt(), 1);
    EXPECT_EQ(a->GetAt(-1).GetInt(), 1);
    a->Clear();
    EXPECT_EQ(a->GetCount(), 0);
    EXPECT_TRUE(a->IsTypeOf("vararray"));
}

TEST(VarContainers, ClonesAreIndependentAndNestedContainersCompareByIdentity) {
    j5_var tree;
    tree[TextVar("name")].SetString("part");
    tree[TextVar("list")][0].SetInt(1);
    tree[TextVar("list")][1][TextVar("deep")].SetDouble(2.5);
    j5_varObject* source = tree.GetObject();

    j5_var clone;
    clone.SetObject(source->Clone(0), false);
    EXPECT_EQ(clone.GetObject()->GetRefCount(), 1u);
    j5_var* sourceList = source->FindFieldA("list");
    j5_var* cloneList = clone.GetObject()->FindFieldA("list");
    EXPECT_NE(sourceList->GetInterface(), cloneList->GetInterface());
    auto* sourceArray = static_cast<j5_varArray*>(sourceList->GetInterface());
    auto* cloneArray = static_cast<j5_varArray*>(cloneList->GetInterface());
    EXPECT_TRUE(cloneArray->GetAt(1).GetObject()->IsEqual(sourceArray->GetAt(1).GetObject()));
    EXPECT_NE(cloneArray->GetAt(1).GetObject(), sourceArray->GetAt(1).GetObject());

    // A field holding a container is equal only to the same container.
    EXPECT_FALSE(clone.GetObject()->IsEqual(source));
    EXPECT_FALSE(cloneArray->IsEqual(sourceArray));
    j5_var shallow;
    shallow.SetObject(NewObject(), false);
    source->CopyFieldsTo(shallow.GetObject(), 1);
    EXPECT_TRUE(shallow.GetObject()->IsEqual(source));

    cloneArray->GetAt(0).SetInt(7);
    cloneArray->GetAt(1)[TextVar("deep")].SetDouble(0);
    EXPECT_EQ(sourceArray->GetAt(0).GetInt(), 1);
    EXPECT_EQ(sourceArray->GetAt(1)[TextVar("deep")].GetInt(), 2);
    EXPECT_STREQ(clone.GetObject()->FindFieldA("NAME")->GetString(), "part");
}

TEST(HostAttributes, BasicContainerUnderTheHostRoot) {
    FakeHost host;
    j5_var out, key = TextVar("Basic");
    GetHostAttributeContainer(out, &host, key, true);
    EXPECT_EQ(key.GetType(), 0u); // consumed
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0], (std::pair<int, int>{128, 15}));
    auto* root = static_cast<j5_varObject*>(host.Interface(128));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(out.GetType(), 16u);
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_EQ(root->FindFieldA("Basic")->GetObject(), out.GetObject());
    EXPECT_EQ(out.GetObject()->GetRefCount(), 2u); // the root's field and the out variant

    // Found again without making anything; an entry that holds no interface is replaced when making.
    j5_var again;
    key = TextVar("Basic");
    GetHostAttributeContainer(again, &host, key, false);
    EXPECT_EQ(again.GetObject(), out.GetObject());
    root->GetFieldA("Other").SetInt(3);
    key = TextVar("Other");
    GetHostAttributeContainer(again, &host, key, false);
    EXPECT_EQ(again.GetType(), 0u);
    key = TextVar("Other");
    GetHostAttributeContainer(again, &host, key, true);
    EXPECT_EQ(again.GetType(), 16u);
    EXPECT_EQ(root->FindFieldA("Other")->GetObject(), again.GetObject());
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST(HostAttributes, RefusedAndUnmadeRootsLeaveTheOutVariantEmpty) {
    FakeHost refusing;
    refusing.refuse = true;
    j5_var out, key = TextVar("Basic");
    out.SetInt(5);
    GetHostAttributeContainer(out, &refusing, key, true);
    EXPECT_EQ(out.GetType(), 0u);
    EXPECT_EQ(refusing.calls.size(), 1u);
    EXPECT_EQ(GetHostAttributeRoot(&refusing, true), nullptr);

    FakeHost plain;
    key = TextVar("Basic");
    GetHostAttributeContainer(out, &plain, key, false);
    EXPECT_EQ(out.GetType(), 0u);
    EXPECT_TRUE(plain.calls.empty());
    EXPECT_EQ(GetHostAttributeRoot(&plain, false), nullptr);
    EXPECT_EQ(GetHostAttributeRoot(nullptr, true), nullptr);
    key = TextVar("Basic");
    GetHostAttributeContainer(out, nullptr, key, true);
    EXPECT_EQ(out.GetType(), 0u);
    EXPECT_EQ(key.GetType(), 0u);
}

TEST(HostAttributes, ChildIdsReachTheChildsRoot) {
    EXPECT_FALSE(IsHostChildParamId(24576));
    EXPECT_TRUE(IsHostChildParamId(24577));
    EXPECT_TRUE(IsHostChildParamId(24592));
    EXPECT_FALSE(IsHostChildParamId(24593));

    FakeHost parent;
    auto* child = new FakeHost;
    parent.SetInterface(24580, child);
    auto* childRoot = NewObject();
    child->SetInterface(128, childRoot);

    j5_var out, key;
    key.SetInt(24580);
    GetHostAttributeContainer(out, &parent, key, false);
    EXPECT_EQ(out.GetObject(), childRoot);

    // A path: the child id, then the element below the child's root (made as needed).
    key[0].SetInt(24580);
    key[1].SetString("x");
    j5_var keep;
    keep.Copy(key); // shared: the call detaches its own copy before taking the first element off
    GetHostAttributeContainer(out, &parent, key, false);
    EXPECT_EQ(out.GetType(), 0u);
    EXPECT_NE(childRoot->FindFieldA("x"), nullptr);
    EXPECT_EQ(keep.GetCount(), 2);
    EXPECT_TRUE(parent.calls.empty());
    child->Release();
}
