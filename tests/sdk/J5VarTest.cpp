#include "sdk/J5Var.h"
#include "sdk/J5Exception.h"
#include "sdk/J5VarStream.h"
#include "sdk/VarArray.h"
#include "sdk/VarObject.h"

#include "support/MemoryChunkStream.h"
#include "support/VarTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

namespace {

// A host interface that is no container.
class HostThing final : public j5_EXTENSION {
public:
    void DeleteThis() override { delete this; }
    const char* GetTypeName() override { return "HOSTTHING"; }
};

j5_EXTENSION* MakeByName(const std::string& name) {
    return name == "HOSTTHING" ? new HostThing : MakeSdkContainer(name);
}

j5_varArray* ArrayOf(const j5_var& v) {
    return static_cast<j5_varArray*>(v.GetInterface());
}

} // namespace

TEST(j5_var, EveryTypeSetsReadsCopiesComparesClearsAndRoundTrips) {
    const MATRIX3D rotation = [] {
        MATRIX3D m;
        m.SetRotateX(0.3);
        m.MoveTo(_point3d(1, 2, 3));
        return m;
    }();
    const float four[4] = {1, 2, 3, 4};
    const j5_GUID guid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    struct Case {
        const char* name;
        std::function<void(j5_var&)> set;
        std::uint32_t type;
        int asInt;
        bool asBool;
        int count;
        const char* asString;
    };
    const Case cases[] = {
        {"empty", [](j5_var&) {}, 0, 0, false, 0, ""},
        {"int", [](j5_var& v) { v.SetInt(-7); }, 1, -7, true, 0, ""},
        {"int64", [](j5_var& v) { v.SetInt64((std::int64_t(1) << 32) + 5); }, 2, 5, true, 0, ""},
        {"float", [](j5_var& v) { v.SetFloat(2.9f); }, 3, 2, true, 0, ""},
        {"double", [](j5_var& v) { v.SetDouble(-2.9); }, 4, -2, true, 0, ""},
        {"text", [](j5_var& v) { v.SetString("12ab"); }, 5, 12, true, 4, "12ab"},
        {"empty text", [](j5_var& v) { v.SetString(nullptr); }, 5, 0, false, 0, ""},
        {"text 0", [](j5_var& v) { v.SetString("0"); }, 5, 0, true, 1, "0"},
        {"cut text", [](j5_var& v) { v.SetString("abcdef", 3); }, 5, 0, true, 3, "abc"},
        {"blob", [](j5_var& v) { v.SetBlob("\0\1\2", 3); }, 6, 0, true, 3, ""},
        {"bool", [](j5_var& v) { v.SetBool(1); }, 7, 1, true, 0, ""},
        {"point2d",
         [](j5_var& v) {
             v.SetPoint2D(POINT2D{1.5f, -2});
         },
         9, 0, false, 0, ""},
        {"point3d", [](j5_var& v) { v.SetPoint3D(POINT3D(1, 2, 3)); }, 10, 0, false, 0, ""},
        {"matrix", [&](j5_var& v) { v.SetMatrix(rotation); }, 11, 0, false, 0, ""},
        {"float4", [&](j5_var& v) { v.SetFloat4(four); }, 12, 0, false, 0, ""},
        {"guid", [&](j5_var& v) { v.SetGUID(guid); }, 14, 0, false, 0, ""},
        {"array",
         [](j5_var& v) {
             v[0].SetInt(1);
             v[1].SetString("x");
         },
         15, 0, true, 2, ""},
        {"object", [](j5_var& v) { v[TextVar("a")].SetDouble(1); }, 16, 0, true, 1, ""},
        {"null object", [](j5_var& v) { v.SetObject(nullptr, false); }, 16, 0, false, 0, ""},
        {"null array", [](j5_var& v) { v.SetArray(nullptr, true); }, 15, 0, false, 0, ""},
        {"interface", [](j5_var& v) { v.SetInterface(new HostThing, false); }, 17, 0, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        j5_var v;
        c.set(v);
        EXPECT_EQ(v.GetType(), c.type);
        EXPECT_EQ(v.GetInt(), c.asInt);
        EXPECT_EQ(v.GetBool(), c.asBool);
        EXPECT_EQ(v.GetCount(), c.count);
        EXPECT_STREQ(v.GetString(), c.asString);
        EXPECT_EQ(v.GetObject() != nullptr, c.type == 16 && c.asBool);
        EXPECT_EQ(v.GetInterface() != nullptr, c.type >= 15 && c.asBool);

        j5_var copy;
        copy.Copy(v);
        EXPECT_EQ(copy.GetType(), c.type);
        EXPECT_TRUE(copy.IsEqual(v));
        EXPECT_TRUE(v.IsEqual(copy));
        if (c.type == 5 || c.type == 6 || c.type == 11 || c.type == 12 || c.type == 14) {
            EXPECT_NE(copy.value.ref.ptr, v.value.ref.ptr); // a copy of its own
        }

        // The round trip through a host stream: values come back equal, containers as new equal containers.
        MemoryChunkStream stream;
        stream.SetObjectFactory(MakeByName);
        SaveVariant(&stream, v, nullptr);
        stream.Rewind();
        j5_var loaded;
        loaded.SetString("old");
        EXPECT_EQ(LoadVariant(&stream, loaded, nullptr), 1);
        EXPECT_EQ(stream.Position(), stream.Bytes().size());
        EXPECT_EQ(loaded.GetType(), c.type);
        if (c.type == 15 && c.asBool) {
            EXPECT_TRUE(ArrayOf(loaded)->IsEqual(ArrayOf(v)));
        } else if (c.type == 16 && c.asBool) {
            EXPECT_TRUE(loaded.GetObject()->IsEqual(v.GetObject()));
        } else if (c.type != 17) {
            EXPECT_TRUE(loaded.IsEqual(v));
        }

        // Clear releases but keeps the tag; the destructor after it frees nothing twice.
        if (c.type >= 15 && c.asBool) {
            j5_EXTENSION* shared = v.GetInterface();
            EXPECT_EQ(shared->GetRefCount(), 2u);
            copy.Clear();
            EXPECT_EQ(shared->GetRefCount(), 1u);
        } else {
            copy.Clear();
        }
        EXPECT_EQ(copy.GetType(), c.type);
    }
}

TEST(j5_var, EdgeCasesOfGettersCopyAndEquality) {
    j5_var a, b;
    a.SetString("was text");
    a.Clear();
    a.SetInt(5);
    b.SetInt(5);
    EXPECT_TRUE(a.IsEqual(b));

    j5_var f, d;
    f.SetFloat(1.5f);
    d.SetDouble(1.5);
    EXPECT_FALSE(f.IsEqual(d));
    j5_var nan1, nan2;
    nan1.SetDouble(std::nan(""));
    nan2.Copy(nan1);
    EXPECT_FALSE(nan1.IsEqual(nan2));

    // Flag bits travel with a copy and are not compared.
    j5_var flagged = TextVar("t");
    flagged.tag |= 0x100 | 0x10000;
    j5_var copy;
    copy.Copy(flagged);
    EXPECT_EQ(copy.tag, 5u | 0x100 | 0x10000);
    EXPECT_TRUE(copy.IsEqual(TextVar("t")));

    j5_var big;
    big.SetDouble(1e10);
    EXPECT_EQ(big.GetInt(), INT_MIN); // out of range: the integer indefinite value
    EXPECT_EQ(TextVar("  -42x").GetInt(), -42);
    EXPECT_EQ(TextVar("99999999999").GetInt(), INT_MAX);

    // A copied host reference to a container is typed again by its type name.
    auto* object = new VarObject;
    j5_var generic;
    generic.value.ref.ptr = static_cast<j5_EXTENSION*>(object);
    generic.tag = J5V_INTERFACE;
    j5_var typed;
    typed.Copy(generic);
    EXPECT_EQ(typed.GetType(), 16u);
    EXPECT_EQ(object->GetRefCount(), 2u);
    j5_var retyped;
    retyped.SetInterface(object, true);
    EXPECT_EQ(retyped.GetType(), 16u);
    EXPECT_EQ(object->GetRefCount(), 3u);
}

TEST(j5_var, IndexingMakesContainersAndThrowsOnOtherTypes) {
    j5_var byName;
    byName[TextVar("a")];
    ASSERT_EQ(byName.GetType(), 16u);
    EXPECT_EQ(byName.GetCount(), 1);
    EXPECT_EQ(byName.GetObject()->FindFieldA("a")->GetType(), 0u);
    EXPECT_EQ(byName.GetObject()->GetRefCount(), 1u);

    j5_var byIndex, byZeroKey;
    byIndex[0];
    byZeroKey[IntVar(0)];
    for (const j5_var* v : {&byIndex, &byZeroKey}) {
        ASSERT_EQ(v->GetType(), 15u);
        EXPECT_EQ(v->GetCount(), 1);
        EXPECT_EQ(ArrayOf(*v)->GetAt(0).GetType(), 0u);
    }

    j5_var number;
    number.SetDouble(4);
    try {
        number[TextVar("a")];
        FAIL() << "no exception";
    } catch (const j5_EXCEPTION& e) {
        EXPECT_STREQ(e.what(), "j5_var: this type is not a collection");
    }
    EXPECT_THROW(number[0], j5_EXCEPTION);
    EXPECT_EQ(number.GetType(), 4u);
    EXPECT_EQ(&number[j5_var()], &number); // an empty key is the variant itself

    // A null container is made on first use; an integer key on an object is an id.
    j5_var nullObject;
    nullObject.SetObject(nullptr, false);
    nullObject[3].SetInt(9);
    EXPECT_EQ(nullObject.GetObject()->FindField(3)->GetInt(), 9);
    EXPECT_EQ(nullObject.GetObject()->FindFieldA("#3")->GetInt(), 9);
}

TEST(j5_var, PathKeysReachNestedFieldsAndFindAddsNothing) {
    j5_var path;
    path[0].SetString("outer");
    path[1].SetInt(0);
    path[2].SetString("inner");

    j5_var tree;
    EXPECT_EQ(tree.FindElement(path), nullptr);
    tree[path].SetInt(42);
    j5_var* outer = tree.GetObject()->FindFieldA("outer");
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->GetType(), 15u);
    EXPECT_EQ(outer->GetCount(), 1);
    ASSERT_NE(tree.FindElement(path), nullptr);
    EXPECT_EQ(tree.FindElement(path)->GetInt(), 42);
    EXPECT_EQ(ArrayOf(*outer)->GetAt(0).GetObject()->FindFieldA("inner")->GetInt(), 42);

    j5_var missing;
    missing[0].SetString("outer");
    missing[1].SetInt(1);
    missing[2].SetString("inner");
    EXPECT_EQ(tree.FindElement(missing), nullptr);
    EXPECT_EQ(outer->GetCount(), 1);
    (*outer)[1].SetInt(5);
    EXPECT_EQ(tree.FindElement(IntVar(-1)), nullptr);   // an integer key on an object is an id
    ASSERT_NE(outer->FindElement(IntVar(-1)), nullptr); // a negative index counts from the end
    EXPECT_EQ(outer->FindElement(IntVar(-1))->GetInt(), 5);
    EXPECT_EQ(outer->FindElement(IntVar(2)), nullptr);
    EXPECT_EQ(outer->FindElement(IntVar(-3)), nullptr);
    j5_var tooFar;
    tooFar[0].SetString("outer");
    tooFar[1].SetInt(3);
    EXPECT_THROW(tree[tooFar], j5_EXCEPTION); // beyond the append position

    EXPECT_TRUE(outer->RemoveElement(IntVar(0)));
    EXPECT_EQ(outer->GetCount(), 1);
    EXPECT_FALSE(outer->RemoveElement(IntVar(5)));
    EXPECT_TRUE(tree.RemoveElement(TextVar("outer")));
    EXPECT_FALSE(tree.RemoveElement(TextVar("outer")));
    j5_var nothing;
    nothing.SetObject(nullptr, false);
    EXPECT_FALSE(nothing.RemoveElement(TextVar("x")));
}

TEST(j5_var, DetachGivesASharedContainerAPrivateDeepCopy) {
    j5_var first;
    first[TextVar("list")][0].SetInt(1);
    j5_var second;
    second.Copy(first);
    j5_varObject* shared = first.GetObject();
    ASSERT_EQ(shared->GetRefCount(), 2u);

    EXPECT_EQ(second.Detach(0), 1);
    EXPECT_NE(second.GetObject(), shared);
    EXPECT_EQ(second.GetObject()->GetRefCount(), 1u);
    EXPECT_EQ(shared->GetRefCount(), 1u);
    second[TextVar("list")][0].SetInt(2);
    second[TextVar("added")];
    EXPECT_EQ(first[TextVar("list")][0].GetInt(), 1);
    EXPECT_EQ(first.GetCount(), 1);
    EXPECT_EQ(second.Detach(0), 1); // already private: nothing to do
    j5_var* list = first.GetObject()->FindFieldA("list");
    EXPECT_NE(list->GetInterface(), second.GetObject()->FindFieldA("list")->GetInterface());

    j5_var thing, other;
    thing.SetInterface(new HostThing, false);
    other.Copy(thing);
    EXPECT_EQ(other.Detach(0), -8);

    j5_var fresh;
    fresh.SetInt(3);
    fresh.NewObject();
    EXPECT_EQ(fresh.GetType(), 16u);
    EXPECT_EQ(fresh.GetCount(), 0);
}
