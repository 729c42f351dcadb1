// Host parameter ids (SetParam/GetParam) and the numbers the plug-in passes to host operations.
// Where a name says when a number is sent rather than what it means, the host keeps its meaning to itself: the
// plug-in only makes the calls, with these values and in this order.
#pragma once

namespace hostparam {

// Import context, set once the import has run.
constexpr int kUnitScale = 1025;   // address of a float: model units to metres, 0 when unknown
constexpr int kExactItems = 43001; // the counts themselves
constexpr int kCompressedItems = 43002;
constexpr int kTessellatedItems = 43003;
constexpr int kTessellationsCompressed = 43004;
constexpr int kAttributeCount = 43005;
constexpr int kTolerance = 43010; // address of a float: a node's item tolerance, or the import's least
constexpr int kSceneBuilt = 1056; // set to 0 on the context after the bounds pass of the scene build

// Nodes (kTypeWord also on the context).
constexpr int kEntity = 41001;         // address of the PRC entity the node was made for
constexpr int kTypeWord = 513;         // address of the node's 32-bit type flag word
constexpr int kVisibility = 100;       // the visibility byte itself, 0 or 1
constexpr int kDisplayFlags = 80;      // the display flag word itself
constexpr int kProjectionMaster = 600; // geographic projection texts, one packed record a call
constexpr int kProjectionReference = 601;

// Meshes and sprites (and the node a markup mesh hangs under).
constexpr int kOpenSurface = 223;    // 1 open (or drawn as such), 0 closed
constexpr int kSmoothingAngle = 300; // address of a float, radians

// Materials.
constexpr int kAmbientColour = 200; // address of 3 floats
constexpr int kDiffuseColour = 201;
constexpr int kSpecularColour = 202;
constexpr int kEmissiveColour = 215;
constexpr int kOpacity = 210;       // address of a float
constexpr int kShininess = 221;     // address of a float
constexpr int kLineWidth = 234;     // address of a float; also on dashed line meshes
constexpr int kStyleByteBit3 = 235; // bit 3 of the line style's first additional byte
constexpr int kPictureFile = 204;   // narrow file name of an external picture, or null
constexpr int kPictureAlpha = 217;  // 1 when the last picture set has alpha
// Texture channel c (0 to 7) uses these plus kChannelStride x c.
constexpr int kChannelStride = 256;
constexpr int kTextureFlags = 0x4001; // the bits below
constexpr int kTextureRepeatS = 0x1;
constexpr int kTextureRepeatT = 0x2;
constexpr int kTextureFunction1 = 0x8; // the texture definition's function is 1
constexpr int kTextureScaleS = 0x4002; // the float ones by address
constexpr int kTextureScaleT = 0x4003;
constexpr int kTextureOffsetU = 0x4004;
constexpr int kTextureOffsetV = 0x4005;
constexpr int kTextureRotation = 0x4006;
constexpr int kTextureIntensity = 0x4007;
constexpr int kTextureBitmap = 0x4009;        // global-memory handle of a device-independent bitmap
constexpr int kTextureImage = 0x400B;         // host image object
constexpr int kTextureCoordinateSet = 0x4010; // the texture application's coordinate set index

// Cameras.
constexpr int kZoom = 502;           // address of a float
constexpr int kCameraLink = 515;     // on the camera its view node, on the view node its camera
constexpr int kCameraUnplaced = 511; // set to 0 on a camera that gets neither a PRC camera nor a plane
constexpr int kCameraDone = 510;     // set to 1 once the camera is set up

} // namespace hostparam

namespace hostop {

// Mesh slot 95: after a triangle mesh is filled, kTrianglesFilled then kRefresh; kRefresh alone after a copy's
// materials or colours are rewritten; kRefresh then kMerged after another mesh is merged into it.
constexpr int kTrianglesFilled = 1200;
constexpr int kRefresh = 2;
constexpr int kMerged = 1202;
// A finished markup mesh gets all of these, in this order.
constexpr int kMarkupMeshFinish[] = {1, 1201, 1203, 0, kMerged, kRefresh};

// Mesh slot 111, before data of a kind is rewritten in a copy (always with -1).
constexpr int kKindPointColours = 3;
constexpr int kKindTriangleMaterials = 100;
constexpr int kKindLineColours = 203;

// Node, sprite and import context slot 22, called with 0 once the object is filled.
constexpr int kFilled = 0;
// Import context slot 123, called with 0.0 once the line styles' materials are registered.
constexpr double kMaterialsRegistered = 0.0;
// Sprite edge slot 0, called with 2 right after the edge is added.
constexpr int kEdgeAdded = 2;
// Import context notify (slot 206): the file needs a reader of a newer format version.
constexpr int kNotifyNewerFormat = 131;

} // namespace hostop
