// Test fixture: a test-host scene whose import context is the running import's, over an emptied session.
#pragma once

#include "KvKernel/step30/KvStepSession.h"
#include "platform/testhost/TestHostObjects.h"
#include "plugin/ImportDriver.h"

#include <gtest/gtest.h>

#include <memory>

class HostImportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene.reset(new TestHostScene());
        scene->context = new TestHostImportContext(scene.get());
        SetImportContext(scene->context);
        GetStepSession().Reset();
    }
    void TearDown() override {
        SetImportContext(nullptr);
        GetStepSession().Reset();
    }

    std::unique_ptr<TestHostScene> scene;
};
