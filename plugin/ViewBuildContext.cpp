/*
 * Sets up, refills and empties the view state that the view and markup builders share. For an
 * occurrence, PrepareViewBuildContext must run before the builders and FinishViewBuildContext
 * after them. The markup list and its byte array run in parallel, so whoever refills the list
 * calls ResetMarkupBytes next.
 */
#include "plugin/ViewBuildContext.h"

#include "KvKernel/base/KvgObjectWithAdditionalData.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "plugin/KvJ5Node.h"
#include "plugin/SceneViews.h"

#include <cstring>

namespace {

void EmptyLists(ViewBuildContext& context) {
    context.markups.Reset();
    context.markupBytes.Reset();
    context.extraLists[0].Reset();
    context.extraLists[1].Reset();
}
} // namespace

ViewBuildContext::ViewBuildContext(KvModelFile* modelFile) : m_modelFile(modelFile) {
    drawingState.GetMatrixStack().Append(KvMatrix());
    drawingState.GetColorStack().Append(KvRgbBytes{255, 255, 255});
}

ViewBuildContext::~ViewBuildContext() {
    ReleaseViewTokens(*this);
}

void PrepareViewBuildContext(ViewBuildContext& context, KvProductOccurence* occurrence) {
    EmptyLists(context);
    if (occurrence)
        occurrence->CollectMarkups(context.markups, nullptr);
    ResetMarkupBytes(context);
}

void ResetMarkupBytes(ViewBuildContext& context) {
    const std::uint32_t n = context.markups.GetCount();
    if (n == 0) {
        context.markupBytes.Reset();
        return;
    }
    // Capacity is raised only when too small, and the memset clears bytes left from an earlier,
    // longer list.
    if (context.markupBytes.GetCapacity() < n)
        context.markupBytes.SetCapacity(n);
    context.markupBytes.Resize(n);
    std::memset(context.markupBytes.begin(), 0, n);
}

void FinishViewBuildContext(ViewBuildContext& context) {
    // The flags go first: once EmptyLists has run, nothing here records which markups were
    // flagged.
    for (const KvHandle& markup : context.markups)
        if (markup)
            ClearCachedNodeFlag(static_cast<KvgObjectWithAdditionalData*>(markup.Get()));
    EmptyLists(context);
}
