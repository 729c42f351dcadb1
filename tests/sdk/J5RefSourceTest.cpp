#include "sdk/J5RefSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class Source final : public j5_REFSOURCE {
public:
    void DeleteThis() override { delete this; }
    const char* GetTypeName() override { return "SOURCE"; }
};

// A target that records the codes it receives and answers through a replaceable hook.
class Target final : public j5_REFTARGET {
public:
    void DeleteThis() override {}
    const char* GetTypeName() override { return "TARGET"; }
    std::uint64_t OnNotify(j5_REFSOURCE* source, std::uint32_t code, std::uint64_t value) override {
        codes.push_back(code);
        return onNotify ? onNotify(source, code, value) : 0;
    }

    std::vector<std::uint32_t> codes;
    std::function<std::uint64_t(j5_REFSOURCE*, std::uint32_t, std::uint64_t)> onNotify;
};

using Codes = std::vector<std::uint32_t>;

} // namespace

TEST(j5_REFSOURCE, TypeNamesAndDefaults) {
    Source* s = new Source;
    EXPECT_TRUE(s->IsTypeOf("J5_RefSource"));
    EXPECT_TRUE(s->IsTypeOf("j5_reftarget"));
    EXPECT_TRUE(s->IsTypeOf("J5_EXTENSION"));
    EXPECT_FALSE(s->IsTypeOf("j5_extensions"));
    EXPECT_FALSE(s->IsTypeOf(nullptr));
    EXPECT_EQ(s->GetInterfaceVersion(), 0);
    EXPECT_EQ(s->SetParam(1, 2, 1), 0u);
    EXPECT_EQ(s->GetParam(1, 2, 1), 0u);
    EXPECT_EQ(s->Invoke(0, nullptr, nullptr), -4);
    EXPECT_EQ(s->QueryInfo(nullptr, 0), -4);
    EXPECT_EQ(s->Save(nullptr, nullptr), -4);
    EXPECT_EQ(s->Load(nullptr, nullptr), -4);
    EXPECT_EQ(s->AddRef(), 2u);
    EXPECT_EQ(s->Release(), 1u);
    EXPECT_EQ(s->Release(), 0u);
}

TEST(j5_REFSOURCE, AddRemoveAndDestroyNotifyTheTarget) {
    Target a, b;
    Source* s = new Source;
    EXPECT_EQ(s->Notify(7, 0), 0u); // no targets yet
    EXPECT_FALSE(s->AddRefTarget(nullptr));
    EXPECT_TRUE(s->AddRefTarget(&a));
    EXPECT_FALSE(s->AddRefTarget(&a));
    EXPECT_TRUE(s->AddRefTarget(&b));
    EXPECT_EQ(s->Notify(7, 9), 1u);
    EXPECT_TRUE(s->RemoveRefTarget(&a));
    EXPECT_FALSE(s->RemoveRefTarget(&a));
    EXPECT_EQ(a.codes, (Codes{2, 7, 3}));

    EXPECT_TRUE(s->RemoveRefTarget(&b));
    EXPECT_EQ(s->Notify(7, 0), 0u); // the list went with its last target
    EXPECT_FALSE(s->RemoveRefTarget(&b));
    EXPECT_TRUE(s->AddRefTarget(&b));
    s->Release();
    EXPECT_EQ(b.codes, (Codes{2, 7, 3, 2, 1}));
}

TEST(j5_REFSOURCE, NotifyDropsTargetsThatAskForIt) {
    Target leaving, staying;
    leaving.onNotify = [](j5_REFSOURCE*, std::uint32_t code, std::uint64_t) -> std::uint64_t {
        return code == 5 ? 0x100 : 0;
    };
    Source* s = new Source;
    s->AddRefTarget(&leaving);
    s->AddRefTarget(&staying);
    EXPECT_EQ(s->Notify(5, 0), 1u);
    EXPECT_EQ(s->Notify(6, 0), 1u);
    EXPECT_EQ(leaving.codes, (Codes{2, 5, 3}));
    EXPECT_EQ(staying.codes, (Codes{2, 5, 6}));
    // Answering 0x100 to the destruction notice removes the target on the way out.
    leaving.codes.clear();
    staying.onNotify = [](j5_REFSOURCE*, std::uint32_t, std::uint64_t) -> std::uint64_t { return 0x100; };
    s->Release();
    EXPECT_EQ(staying.codes, (Codes{2, 5, 6, 1, 3}));
    EXPECT_TRUE(leaving.codes.empty());
}

TEST(j5_REFSOURCE, TargetsMayChangeTheListWhileNotified) {
    Target first, second, third, added;
    Source* s = new Source;
    // first removes second and adds a new target; every target of the list as it was is still told.
    first.onNotify = [&](j5_REFSOURCE* source, std::uint32_t code, std::uint64_t) -> std::uint64_t {
        if (code == 8) {
            source->RemoveRefTarget(&second);
            source->AddRefTarget(&added);
        }
        return 0;
    };
    // third removes every target, itself included, which lets the list go during the walk.
    third.onNotify = [&](j5_REFSOURCE* source, std::uint32_t code, std::uint64_t) -> std::uint64_t {
        if (code == 8)
            for (Target* t : {&first, &third, &added})
                source->RemoveRefTarget(t);
        return code == 8 ? 0x100 : 0;
    };
    for (Target* t : {&first, &second, &third})
        s->AddRefTarget(t);
    EXPECT_EQ(s->Notify(8, 0), 1u);
    EXPECT_EQ(first.codes, (Codes{2, 8, 3}));
    EXPECT_EQ(second.codes, (Codes{2, 3, 8}));
    EXPECT_EQ(third.codes, (Codes{2, 8, 3}));
    EXPECT_EQ(added.codes, (Codes{2, 3}));
    EXPECT_EQ(s->Notify(9, 0), 0u);
    s->Release();
}
