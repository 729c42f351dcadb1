// Test helper: runs a shell command in a process of its own and answers what it wrote to standard output.
#pragma once

#include <string>

// The standard output of the command; the exit code when asked (-1 when it did not exit normally).
std::string ReadCommandOutput(const std::string& command, int* exitCode = nullptr);
