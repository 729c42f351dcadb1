/*
 * Keeps a list of uncounted target pointers, created at the first registration and released when
 * RemoveRefTarget takes out the last one. Adding, removing and destruction all tell targets
 * through OnNotify, and those calls may come back into this object, so the list pointer is checked
 * again after them.
 */
#include "sdk/J5RefSource.h"

#include "sdk/J5Collection.h"

#include <vector>

j5_REFSOURCE::~j5_REFSOURCE() {
    // During destruction this runs the Notify of this class, not a derived override. Targets may
    // ask to be removed here, which can already release the list, hence the second check.
    if (m_targets && m_targets->GetCount() > 0)
        Notify(J5_NOTIFY_SOURCE_DESTROYED, 0);
    if (m_targets) {
        m_targets->Release();
        m_targets = nullptr;
    }
}

// The base test follows, so a source also answers to "j5_reftarget" and "j5_extension".
bool j5_REFSOURCE::IsTypeOf(const char* name) {
    return IsTypeName(name, "j5_refsource") || j5_REFTARGET::IsTypeOf(name);
}

bool j5_REFSOURCE::AddRefTarget(j5_REFTARGET* target) {
    if (!target)
        return false;
    if (!m_targets) {
        m_targets = j5_COLLECTION::Create(32, 16);
        if (!m_targets)
            return false;
    }
    if (m_targets->IndexOf(target) >= 0)
        return false;
    if (m_targets->Insert(target) < 0)
        return false;
    // Sent after insertion, so the target is already registered if it calls back.
    target->OnNotify(this, J5_NOTIFY_TARGET_ADDED, 0);
    return true;
}

bool j5_REFSOURCE::RemoveRefTarget(j5_REFTARGET* target) {
    if (!target || !m_targets || m_targets->IndexOf(target) < 0)
        return false;
    target->OnNotify(this, J5_NOTIFY_TARGET_REMOVED, 0);
    // The target may have changed the list while it was told; remove it where it is now.
    if (!m_targets)
        return true;
    // Deletes by pointer rather than by an index found earlier, which the callback could have made
    // stale; a target already gone is simply not found.
    m_targets->DeleteItem(target);
    if (m_targets->GetCount() == 0) {
        m_targets->Release();
        m_targets = nullptr;
    }
    return true;
}

std::uint64_t j5_REFSOURCE::Notify(std::uint32_t code, std::uint64_t value) {
    if (!m_targets)
        return 0;
    std::vector<j5_REFTARGET*> targets;
    for (int i = 0; i < m_targets->GetCount(); ++i)
        targets.push_back(static_cast<j5_REFTARGET*>(m_targets->At(i)));
    // The copy holds plain pointers, so each target must stay alive until its turn, even if it is
    // unregistered meanwhile.
    for (j5_REFTARGET* target : targets)
        if (target->OnNotify(this, code, value) & J5_NOTIFY_REMOVE_ME)
            RemoveRefTarget(target);
    return 1;
}

J5RESULT j5_REFSOURCE::Save(j5_STREAM*, j5_CONTEXT) {
    return J5_E_NOTIMPL;
}

J5RESULT j5_REFSOURCE::Load(j5_STREAM*, j5_CONTEXT) {
    return J5_E_NOTIMPL;
}
