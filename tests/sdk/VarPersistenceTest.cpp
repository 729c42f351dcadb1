#include "sdk/J5Exception.h"
#include "sdk/J5VarStream.h"
#include "sdk/VarArray.h"
#include "sdk/VarObject.h"

#include "support/MemoryChunkStream.h"
#include "support/VarTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> bytes) {
    std::vector<std::uint8_t> out;
    for (int b : bytes)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// Equal values, and containers equal element by element down the tree (IsEqual compares them by identity).
bool SameTree(const j5_var& a, const j5_var& b) {
    if (a.tag != b.tag)
        return false;
    if (a.GetType() == J5V_OBJECT && a.GetObject() && b.GetObject()) {
        j5_varObject* x = a.GetObject();
        j5_varObject* y = b.GetObject();
        if (x->GetCount() != y->GetCount())
            return false;
        for (int i = 0; i < x->GetCount(); ++i) {
            j5_var kx, ky;
            const j5_var* vx = x->GetKeyAndValue(i, kx);
            const j5_var* vy = y->GetKeyAndValue(i, ky);
            if (!kx.IsEqual(ky) || !SameTree(*vx, *vy))
                return false;
        }
        return true;
    }
    if (a.GetType() == J5V_ARRAY && a.GetInterface() && b.GetInterface()) {
        auto* x = static_cast<j5_varArray*>(a.GetInterface());
        auto* y = static_cast<j5_varArray*>(b.GetInterface());
        if (x->GetCount() != y->GetCount())
            return false;
        for (int i = 0; i < x->GetCount(); ++i)
            if (!SameTree(x->GetAt(i), y->GetAt(i)))
                return false;
        return true;
    }
    return a.GetType() >= J5V_ARRAY ? a.GetInterface() == b.GetInterface() : a.IsEqual(b);
}

} // namespace

TEST(CompactInt, Forms) {
    struct Case {
        std::int32_t value;
        const char* bytes;
    };
    const Case cases[] = {
        {0, "00"},          {127, "7f"},          {128, "c2 80"},           {2047, "df bf"},
        {2048, "e0 a0 80"}, {0xFFFF, "ef bf bf"}, {0x10000, "f0 90 80 80"}, {0x7FFFFFFF, "fd bf bf bf bf bf"},
        {-1, "ff"},         {-300, "ff"},
    };
    for (const Case& c : cases) {
        MemoryChunkStream stream;
        WriteCompactInt(&stream, c.value);
        EXPECT_EQ(HexBytes(stream.Bytes()), c.bytes);
        stream.Rewind();
        EXPECT_EQ(ReadCompactInt(&stream), c.value < 0 ? -1 : c.value);
    }
    // Reading: 0xFE is -1 with no further byte; the top bits of the continuation bytes are ignored.
    MemoryChunkStream odd(Bytes({0xFE, 0xC2, 0x00, 0x80, 0x81}));
    EXPECT_EQ(ReadCompactInt(&odd), -1);
    EXPECT_EQ(ReadCompactInt(&odd), 128);
    EXPECT_EQ(ReadCompactInt(&odd), 1);
    EXPECT_FALSE(odd.Overrun());
}

TEST(VariantRecords, BytesOfTheSmallRecords) {
    MemoryChunkStream stream;
    j5_var v;
    v.SetInt64((std::int64_t(1) << 32) + 2);
    SaveVariant(&stream, v, nullptr);
    EXPECT_EQ(HexBytes(stream.Bytes()), "02 02 00 00 00 01 00 00 00");
    stream.Rewind();
    j5_var back;
    EXPECT_EQ(LoadVariant(&stream, back, nullptr), 1);
    EXPECT_TRUE(back.IsEqual(v));

    // A tag word with bit 31 is negative: written as 0xFF, read back as a failure that leaves the variant empty.
    MemoryChunkStream negative;
    v.Clear();
    v.SetInt(3);
    v.tag |= 0x80000000u;
    SaveVariant(&negative, v, nullptr);
    EXPECT_EQ(HexBytes(negative.Bytes()), "ff 03 00 00 00");
    negative.Rewind();
    back.SetString("x");
    EXPECT_EQ(LoadVariant(&negative, back, nullptr), -4);
    EXPECT_EQ(back.GetType(), 0u);

    // Flags travel; a null container is tag 16 and an empty 4117 chunk.
    MemoryChunkStream nullObject;
    j5_var none;
    none.SetObject(nullptr, false);
    none.tag |= 0x4200;
    SaveVariant(&nullObject, none, nullptr);
    EXPECT_EQ(HexBytes(nullObject.Bytes()), "e4 88 90 15 10 00 00 00 00");
    nullObject.Rewind();
    EXPECT_EQ(LoadVariant(&nullObject, back, nullptr), 1);
    EXPECT_EQ(back.tag, 16u | 0x4200);
    EXPECT_EQ(back.GetInterface(), nullptr);

    MemoryChunkStream text;
    SaveVariant(&text, TextVar("ab"), nullptr);
    EXPECT_EQ(HexBytes(text.Bytes()), "05 02 61 62");
    // An id form where a text is expected reads as "#" and the id.
    MemoryChunkStream idText(Bytes({0x05, 0xFF, 0x0C}));
    EXPECT_EQ(LoadVariant(&idText, back, nullptr), 1);
    EXPECT_STREQ(back.GetString(), "#12");
    // Unknown types read as failures.
    for (int type : {8, 13, 18, 100}) {
        MemoryChunkStream unknown(Bytes({type}));
        EXPECT_EQ(LoadVariant(&unknown, back, nullptr), -4);
        EXPECT_EQ(back.GetType(), 0u);
    }
}

TEST(VariantRecords, SavingAnUnknownTypeThrows) {
    for (std::uint32_t type : {8u, 13u, 18u, 255u}) {
        MemoryChunkStream stream;
        j5_var v;
        v.tag = type;
        try {
            SaveVariant(&stream, v, nullptr);
            FAIL() << type;
        } catch (const j5_EXCEPTION& e) {
            EXPECT_STREQ(e.what(), "j5_var: unknown type during save");
        }
        EXPECT_EQ(stream.Bytes().size(), type < 128 ? 1u : 2u); // the tag word stays written
    }
}

TEST(ContainerChunks, BytesAndLoaderForms) {
    MemoryChunkStream empty;
    VarObject* object = new VarObject;
    EXPECT_EQ(object->Save(&empty, nullptr), 1);
    EXPECT_EQ(HexBytes(empty.Bytes()), "12 10 01 00 00 00 00");

    object->GetField(5).SetInt(7);
    MemoryChunkStream field;
    object->Save(&field, nullptr);
    EXPECT_EQ(HexBytes(field.Bytes()), "12 10 08 00 00 00 01 ff 05 01 07 00 00 00");
    object->Release();

    // One element chunk, an unknown chunk, then an array chunk of two records: three elements in stream order.
    MemoryChunkStream mixed(Bytes({0x13, 0x10, 0x05, 0, 0, 0, 0x01, 0x01, 0,    0, 0, // 4115: int 1
                                   0x34, 0x12, 0x02, 0, 0, 0, 0xAA, 0xBB,             // unknown: passed over
                                   0x11, 0x10, 0x0B, 0, 0, 0, 0x02, 0x01, 0x02, 0, 0, 0, 0x01, 0x03, 0, 0, 0}));
    VarArray* array = new VarArray;
    array->GetAt(0).SetString("old");
    EXPECT_EQ(array->Load(&mixed, nullptr), 1);
    ASSERT_EQ(array->GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(array->GetAt(i).GetInt(), i + 1);
    array->Release();

    // A single field chunk adds or replaces a field.
    MemoryChunkStream single(Bytes({0x14, 0x10, 0x08, 0, 0, 0, 0x01, 0x61, 0x01, 0x09, 0, 0, 0, 0x00}));
    object = new VarObject;
    EXPECT_EQ(object->Load(&single, nullptr), 1);
    EXPECT_EQ(object->FindFieldA("a")->GetInt(), 9);
    object->Release();
}

TEST(ContainerChunks, CountsTheChunkCannotHoldReadNothing) {
    // An array chunk claiming a million records in five bytes, and an object field with a text far too long.
    MemoryChunkStream array(Bytes({0x11, 0x10, 0x05, 0, 0, 0, 0xF3, 0xB4, 0x89, 0x80, 0x01}));
    VarArray* a = new VarArray;
    EXPECT_EQ(a->Load(&array, nullptr), 1);
    EXPECT_EQ(a->GetCount(), 0);
    a->Release();

    MemoryChunkStream object(Bytes({0x12, 0x10, 0x07, 0, 0, 0, 0x01, 0x01, 0x6B, 0x05, 0xE0, 0xBF, 0xBF}));
    VarObject* o = new VarObject;
    EXPECT_EQ(o->Load(&object, nullptr), 1);
    ASSERT_EQ(o->GetCount(), 1);
    ASSERT_NE(o->FindFieldA("k"), nullptr);
    EXPECT_EQ(o->FindFieldA("k")->GetType(), 0u); // the text record failed
    o->Release();
}

TEST(ContainerChunks, MatrixFieldsReadAsDoublesWhateverTheChunkSizeSays) {
    VarObject* object = new VarObject;
    MATRIX3D m;
    m.MoveTo(_point3d(0.1, 0.2, 0.3));
    object->GetFieldA("m").SetMatrix(m);
    object->GetFieldA("n").SetInt(4);
    MemoryChunkStream stream;
    object->Save(&stream, nullptr);
    object->Release();

    stream.Rewind();
    stream.ForceChunkSize(2 + 4 * 3); // the host's chunk size happens to fit the mask and three floats
    VarObject* loaded = new VarObject;
    EXPECT_EQ(loaded->Load(&stream, nullptr), 1);
    ASSERT_EQ(loaded->FindFieldA("m")->GetType(), 11u);
    EXPECT_TRUE(MATRIX3D(static_cast<const double*>(loaded->FindFieldA("m")->value.ref.ptr), 16).Equal(m, 0));
    EXPECT_EQ(loaded->FindFieldA("n")->GetInt(), 4);
    loaded->Release();
}

TEST(ContainerChunks, NestedTreeOfEveryTypeRoundTrips) {
    j5_var tree;
    tree.NewObject();
    tree[0].SetInt(-1); // an id field
    tree[TextVar("int64")].SetInt64(-(std::int64_t(1) << 40));
    tree[TextVar("float")].SetFloat(0.1f);
    tree[TextVar("double")].SetDouble(-1e300);
    tree[TextVar("text")].SetString("caf\xc3\xa9");
    tree.GetObject()->GetFieldW(u"wide \u4e2d\u6587").SetString("");
    tree[TextVar("blob")].SetBlob("\0\xff\x01", 3);
    tree[TextVar("bool")].SetBool(1);
    tree[TextVar("p2")].SetPoint2D(POINT2D{1, -2});
    tree[TextVar("p3")].SetPoint3D(POINT3D(0.5f, 1e-30f, -7));
    tree[TextVar("identity")].SetMatrix(MATRIX3D());
    MATRIX3D floats;
    floats.SetScale(POINT3D(2, 0.5f, -4));
    floats.MoveTo(POINT3D(1, 2, 3));
    tree[TextVar("exact floats")].SetMatrix(floats);
    const float four[4] = {1, -1, 0.25f, 8};
    tree[TextVar("four")].SetFloat4(four);
    tree[TextVar("guid")].SetGUID(j5_GUID{0xDEADBEEF, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}});
    tree[TextVar("nothing")];
    tree[TextVar("null array")].SetArray(nullptr, false);
    tree[TextVar("null object")].SetObject(nullptr, false);
    j5_var& list = tree[TextVar("list")];
    list[0].SetString("a");
    list[1][TextVar("inner")][0].SetDouble(3);
    list[2][0].SetInt(5);
    tree[TextVar("flagged")].SetInt(1);
    tree[TextVar("flagged")].tag |= 0x12345600u;
    tree[TextVar("#20")].SetInt(20);

    MemoryChunkStream stream;
    stream.SetObjectFactory(MakeSdkContainer);
    EXPECT_EQ(tree.GetObject()->Save(&stream, nullptr), 1);
    stream.Rewind();
    j5_var loaded;
    loaded.NewObject();
    EXPECT_EQ(loaded.GetObject()->Load(&stream, nullptr), 1);
    EXPECT_FALSE(stream.Overrun());
    EXPECT_EQ(stream.Position(), stream.Bytes().size());
    EXPECT_EQ(loaded.GetCount(), tree.GetCount());
    EXPECT_TRUE(SameTree(loaded, tree));
    EXPECT_EQ(loaded.GetObject()->FindField(20)->GetInt(), 20);
    EXPECT_EQ(loaded.GetObject()->FindFieldA("flagged")->tag, 0x12345601u);
}

TEST(ContainerChunks, NestingDeeperThanTheLoaderBoundIsUnreadable) {
    j5_var root;
    j5_var* level = &root;
    for (int i = 0; i < 300; ++i)
        level = &(*level)[0];
    level->SetInt(1);
    MemoryChunkStream stream;
    stream.SetObjectFactory(MakeSdkContainer);
    static_cast<j5_varArray*>(root.GetInterface())->Save(&stream, nullptr);
    stream.Rewind();
    VarArray* loaded = new VarArray;
    EXPECT_EQ(loaded->Load(&stream, nullptr), 1);
    int depth = 0;
    for (j5_varArray* a = loaded; a && a->GetCount() == 1; a = static_cast<j5_varArray*>(a->GetAt(0).GetInterface()))
        ++depth;
    EXPECT_EQ(depth, 257);
    loaded->Release();
}
