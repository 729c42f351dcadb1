// The kernel's (u, v) pair and 2D vector: two doubles, (0, 0) by default.
#pragma once

struct KvgVector2d {
    double x = 0.0;
    double y = 0.0;
};

inline bool operator==(const KvgVector2d& a, const KvgVector2d& b) {
    return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const KvgVector2d& a, const KvgVector2d& b) {
    return !(a == b);
}
