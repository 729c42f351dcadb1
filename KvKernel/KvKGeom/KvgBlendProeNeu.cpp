#include "KvKernel/KvKGeom/KvgBlendProeNeu.h"

KvgBlendProeNeu::KvgBlendProeNeu() = default;

KvgBlendProeNeu::~KvgBlendProeNeu() = default;
