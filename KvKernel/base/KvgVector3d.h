// The kernel's point and vector: three doubles, (0, 0, 0) by default.
#pragma once

struct KvgVector3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
