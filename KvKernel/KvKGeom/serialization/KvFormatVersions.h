// The authoring versions of the PRC data from which a reader finds a field, or reads one in a new form.
#pragma once

#include <cstdint>

// Modeller information starts with its count of entries.
constexpr std::uint32_t kVersionModellerEntries = 3148;
// A line style says whether its colour is a material.
constexpr std::uint32_t kVersionLineStyleMaterialFlag = 5073;
// Line styles carry a transparency; the older style and material fields are no longer written.
constexpr std::uint32_t kVersionStyleTransparency = 5286;
// Entity types are PRC type codes, transformations are matrices, the header lists uncompressed files and the
// minimal version is at least this one; before it the format is the old one.
constexpr std::uint32_t kVersionTypeCodes = 6300;
// Line styles carry their additional bytes; graphics lose the old flag; occurrences list scene display
// parameters; compressed tessellations carry an origin.
constexpr std::uint32_t kVersionAdditionalFields = 7031;
// Tessellated faces say whether they have loops.
constexpr std::uint32_t kVersionTessLoopsFlag = 7039;
// Entities carry their CAD identifiers; occurrences carry a skip flag and a load status.
constexpr std::uint32_t kVersionCadIdentifiers = 7043;
// A file structure has the extra geometry section; before it the tree ends with the face graphics list.
constexpr std::uint32_t kVersionExtraGeometry = 7045;
// References carry their kind; views carry scene display parameters.
constexpr std::uint32_t kVersionKindAndSceneDisplay = 7046;
// Tessellations say whether their normals must be recalculated, and no longer carry a crease angle.
constexpr std::uint32_t kVersionRecalculateNormals = 7047;
// The model file section carries the file's schema.
constexpr std::uint32_t kVersionModelFileSchema = 7094;
// Views say whether they are annotation views.
constexpr std::uint32_t kVersionAnnotationViewFlag = 7309;
// Views say whether they are the default view, and whether their plane is deleted.
constexpr std::uint32_t kVersionDefaultViewFlag = 8016;
// Lights carry an intensity; texture definitions give their components in the new form.
constexpr std::uint32_t kVersionIntensityAndComponents = 8030;
// Scene display parameters end with one more flag.
constexpr std::uint32_t kVersionSceneLateFlag = 8137;
