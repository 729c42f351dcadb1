#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

KvQZDeserialization::KvQZDeserialization(KvDeserialization* reader, std::int32_t) : m_reader(reader) {}

KvQZDeserialization::~KvQZDeserialization() = default;
