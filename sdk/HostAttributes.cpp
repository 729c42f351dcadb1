/*
 * Finds or makes the attribute containers stored below a host object's root parameter.
 * GetHostAttributeContainer clears the result, lets FillContainer resolve the key, and then clears
 * the key. A key is either a single id or an array of ids forming a path.
 */
#include "sdk/HostAttributes.h"

#include "sdk/J5Var.h"
#include "sdk/J5VarArrayInterface.h"
#include "sdk/VarObject.h"

#include <cstdint>

namespace {

j5_EXTENSION* InterfaceParam(j5_EXTENSION* host, int id) {
    return reinterpret_cast<j5_EXTENSION*>(static_cast<std::uintptr_t>(host->GetParam(id, 0, J5_VALUETYPE_INTERFACE)));
}

// Relies on the interface types being contiguous from J5V_ARRAY to J5V_INTERFACE.
bool HoldsInterface(const j5_var& v) {
    return v.GetType() >= J5V_ARRAY && v.GetType() <= J5V_INTERFACE;
}

void SetEmpty(j5_var& v) {
    v.Clear();
    v.Init();
}

void FillContainer(j5_var& out, j5_EXTENSION* host, j5_var& key, bool make) {
    const bool pathKey = key.GetType() == J5V_ARRAY && key.GetCount() > 0;
    const j5_var& first = pathKey ? static_cast<j5_varArray*>(key.GetInterface())->GetAt(0) : key;
    const int id = first.GetInt();
    // A leading child id redirects the lookup: the path [24580, 5] drops its first element and
    // looks up [5] below that child's root. If the host has no such child, the whole key is looked
    // up below the host's own root.
    if (IsHostChildParamId(id)) {
        if (j5_EXTENSION* child = InterfaceParam(host, id)) {
            auto* childRoot = static_cast<j5_varObject*>(InterfaceParam(child, J5_PARAM_ATTRIBUTE_ROOT));
            if (!pathKey) {
                out.SetObject(childRoot, true);
                return;
            }
            key.Detach(1);
            static_cast<j5_varArray*>(key.GetInterface())->RemoveRange(0, 1);
            j5_var root;
            root.SetObject(childRoot, true);
            out.Copy(root[key]);
            return;
        }
    }
    j5_varObject* root = GetHostAttributeRoot(host, make);
    if (!root)
        return;
    j5_var holder;
    holder.SetObject(root, true);
    if (make) {
        j5_var& element = holder[key];
        if (!HoldsInterface(element))
            element.NewObject();
        out.Copy(element);
    } else if (const j5_var* element = holder.FindElement(key)) {
        // Without make, an entry holding a plain value is left alone and out stays empty.
        if (HoldsInterface(*element))
            out.Copy(*element);
    }
}

} // namespace

j5_varObject* GetHostAttributeRoot(j5_EXTENSION* host, bool make) {
    if (!host)
        return nullptr;
    auto* root = static_cast<j5_varObject*>(InterfaceParam(host, J5_PARAM_ATTRIBUTE_ROOT));
    if (root || !make)
        return root;
    auto* made = new VarObject;
    // The cast to j5_EXTENSION* comes before the integer conversion because InterfaceParam turns
    // the integer back into exactly that pointer type.
    const auto offered = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(static_cast<j5_EXTENSION*>(made)));
    if (host->SetParam(J5_PARAM_ATTRIBUTE_ROOT, offered, J5_VALUETYPE_INTERFACE) == 0) {
        made->Release();
        return nullptr;
    }
    return made;
}

bool IsHostChildParamId(int id) {
    return id >= 24577 && id < 24593;
}

void GetHostAttributeContainer(j5_var& out, j5_EXTENSION* host, j5_var& key, bool make) {
    // Emptied first, so that each early return in FillContainer leaves an empty result.
    SetEmpty(out);
    if (host)
        FillContainer(out, host, key, make);
    SetEmpty(key);
}
