// The process-wide tessellation settings read by the face tessellator; they keep their values between imports.
#pragma once

struct KvBoundingBox;
struct KvgVector3d;

// Stores min(0.001, value).
void SetTessellationGranularity(double value);
// Stores min(0.1, value).
void SetTessellationThickness(double value);
double* GetTessellationGranularity();
double* GetTessellationThickness();

// Set while a body is tessellated with each edge's own tolerance in place of the granularity.
bool IsBodyToleranceUsed();
void SetBodyToleranceUsed(bool used);

// The box the face tessellator sets per face (empty at start) and its samplers extend.
KvBoundingBox* GetTessellationBoundingBox();
void ExtendTessellationBoundingBox(const KvgVector3d& point);
