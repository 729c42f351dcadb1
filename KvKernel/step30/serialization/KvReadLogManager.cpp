/*
 * Defines the read log's constructor and destructor, both with default behaviour.
 */
#include "KvKernel/step30/serialization/KvReadLogManager.h"

KvReadLogManager::KvReadLogManager() noexcept = default;

KvReadLogManager::~KvReadLogManager() = default;
