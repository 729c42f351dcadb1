/*
 * Runs a command through popen, gathers its output up to end of file, then takes the exit status.
 */
#include "support/CommandOutput.h"

#include <sys/wait.h>

#include <cstdio>

std::string ReadCommandOutput(const std::string& command, int* exitCode) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        if (exitCode)
            *exitCode = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    // Must follow the read loop, as closing the pipe earlier would cut the output short.
    const int status = pclose(p);
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}
