// The view state of one import, shared by the view and markup builders of the scene.
#pragma once

class KvModelFile;

class ViewBuildContext {
public:
    explicit ViewBuildContext(KvModelFile* modelFile);
    ViewBuildContext(const ViewBuildContext&) = delete;
    ViewBuildContext& operator=(const ViewBuildContext&) = delete;
    ~ViewBuildContext();

    KvModelFile* GetModelFile() const { return m_modelFile; }

private:
    KvModelFile* m_modelFile;
};

// The running import's view build context (null when no import runs).
void SetViewBuildContext(ViewBuildContext* context);
ViewBuildContext* GetViewBuildContext();
