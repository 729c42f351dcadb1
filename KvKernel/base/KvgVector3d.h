// The kernel's point and vector: three doubles.
#pragma once

struct KvgVector3d {
    double x;
    double y;
    double z;
};
