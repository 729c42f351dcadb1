// The entities on the path of a recursive walk: one met again (a tree that refers back to itself) is passed over,
// and nesting is bounded so that a deep file cannot exhaust the call stack.
#pragma once

#include <unordered_set>

class WalkPath {
public:
    explicit WalkPath(int maxDepth) : m_maxDepth(maxDepth) {}

    void Clear() {
        m_onPath.clear();
        m_depth = 0;
    }

    // Puts the entity on the path for its scope; Entered is false for an entity already on it or too deep.
    class Entry {
    public:
        Entry(WalkPath& path, const void* entity) : m_path(path), m_entity(entity) {
            m_entered = path.m_depth < path.m_maxDepth && path.m_onPath.insert(entity).second;
            if (m_entered)
                ++path.m_depth;
        }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry() {
            if (m_entered) {
                m_path.m_onPath.erase(m_entity);
                --m_path.m_depth;
            }
        }
        bool Entered() const { return m_entered; }

    private:
        WalkPath& m_path;
        const void* m_entity;
        bool m_entered;
    };

private:
    std::unordered_set<const void*> m_onPath;
    int m_depth = 0;
    int m_maxDepth;
};
