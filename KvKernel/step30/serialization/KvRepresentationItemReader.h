// Reader of a representation item embedded in other records.
#pragma once

#include "KvKernel/base/KvHandle.h"

class KvDeserialization;

// Reads one representation item into out (count taken by the handle). 1 or 0.
int ReadRepresentationItem(KvDeserialization* reader, KvHandle& out);
