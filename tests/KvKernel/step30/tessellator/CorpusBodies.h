// The bodies of a corpus file read through the reader, with the granularity of its topology context.
#pragma once

#include "ModelFileRead.h"

#include <string>
#include <vector>

class KvBody;

struct CorpusBodies {
    ModelFileReadResult read;
    std::vector<KvBody*> bodies;
    double granularity = 0.0;
};

// Reads the file without passing its contents to a host; a failed read is a test failure.
CorpusBodies ReadBodies(const std::string& name);
