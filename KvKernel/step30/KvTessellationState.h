// The tessellation settings the face tessellator reads: those of the run installed for the thread
// (KvTessellationRun.h).
#pragma once

#include <cstdint>

class KvTopoContext;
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

// The import budget as the face tessellator meets it. The cost of a face is estimated from its sample count before
// it is triangulated: the triangulator's first working blocks, then per sample the working items, the triangles and
// normals it adds, the host mesh arrays and the face records of about two triangles.
std::uint64_t EstimateFaceTessellationBytes(std::uint64_t samples);
// The least a body's faces take: the working blocks once and a small face each.
std::uint64_t EstimateBodyTessellationBytes(std::uint64_t faces);
// Whether a face of that many samples fits the running import's budget, the scene's reserve kept back (true
// outside an import).
bool FaceFitsImportBudget(std::uint64_t samples);

// A topology context's granularity, tolerance or smallest face thickness that is negative or not finite gives way to
// the context's default (0.001, 0.001, 0.1), with a warning naming the field; 0 stays (plain contexts hold it).
void ReplaceUnusableContextTolerances(KvTopoContext& context);
