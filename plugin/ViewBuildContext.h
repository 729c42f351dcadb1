// The view state of one import, shared by the view and markup builders of the scene.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvDrawingState.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "plugin/WalkPath.h"

#include <cstdint>

class KvModelFile;
class KvProductOccurence;

class ViewBuildContext {
public:
    // An empty box (minimum 1e38, maximum -1e38), tokens 255, distance 0, a drawing state holding the identity and
    // white, empty lists.
    explicit ViewBuildContext(KvModelFile* modelFile);
    ViewBuildContext(const ViewBuildContext&) = delete;
    ViewBuildContext& operator=(const ViewBuildContext&) = delete;
    ~ViewBuildContext();

    KvModelFile* GetModelFile() const { return m_modelFile; }

    std::uint8_t flag = 0;
    float sceneBox[6] = {1e38f, 1e38f, 1e38f, -1e38f, -1e38f, -1e38f};
    // Written by the view builders before they read them.
    float boxCentre[3] = {};
    std::uint8_t viewTokens[2] = {255, 255};
    double viewingDistance = 0.0;
    KvDrawingState drawingState;
    KvgArrayOfHandle markups;
    // One byte per markup of the list.
    KvgArrayOfByte markupBytes;
    // [0] the annotations shown in the views of the current occurrence or part, [1] the view showing each.
    KvgArrayOfHandle extraLists[2];
    KvgArrayOfHandle& ViewAnnotations() { return extraLists[0]; }
    KvgArrayOfHandle& AnnotatedViews() { return extraLists[1]; }
    // The occurrences and the annotation entities on the paths of the views' walks.
    WalkPath occurrencePath{KvProductOccurence::kMaxTreeDepth};
    WalkPath annotationPath{KvProductOccurence::kMaxTreeDepth};

private:
    KvModelFile* m_modelFile;
};

// Empties the four lists, then collects the occurrence's markups; the byte array gets one 0 byte per markup.
// (The part's markups are collected by CollectPartMarkups.)
void PrepareViewBuildContext(ViewBuildContext& context, KvProductOccurence* occurrence);
// One 0 byte per markup of the list (storage grown to exactly the count when smaller).
void ResetMarkupBytes(ViewBuildContext& context);
// Clears the cached-node flag of every markup of the list, then empties the four lists (storage kept).
void FinishViewBuildContext(ViewBuildContext& context);
