// The attribute trees that host objects keep under their root parameter.
#pragma once

#include "sdk/J5Export.h"

class j5_EXTENSION;
class j5_varObject;
struct j5_var;

// Host parameter of an object's root VarObject (value type 15, an interface pointer).
constexpr int J5_PARAM_ATTRIBUTE_ROOT = 128;
constexpr int J5_VALUETYPE_INTERFACE = 15;

// The root VarObject of a host object (borrowed), or null. With make set, a missing root is made and offered
// with SetParam (128, root, 15), which takes over the new root's reference; a refusal (answer 0) gives null.
J5_EXPORT j5_varObject* GetHostAttributeRoot(j5_EXTENSION* host, bool make);

// True for parameter ids 24577 to 24592, which hold child host objects.
J5_EXPORT bool IsHostChildParamId(int id);

// Sets out to the container a key reaches below a host object's root (a child's root for a child id), made when
// make is set (an entry holding no interface is then replaced by a new VarObject); out is empty otherwise.
// The key is consumed: it is cleared at the end.
J5_EXPORT void GetHostAttributeContainer(j5_var& out, j5_EXTENSION* host, j5_var& key, bool make);
