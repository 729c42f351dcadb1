/*
 * Picks the temporary folder and opens a file there whose name is already gone, reporting errno
 * through an optional pointer.
 */
#include "platform/win/TempFile.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <vector>

std::string GetTempFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? std::string(folder) : std::string("/tmp");
}

std::FILE* OpenAnonymousTempFile(int* error, std::string* path) {
    std::string pattern = GetTempFolder();
    if (pattern.back() != '/')
        pattern += '/';
    pattern += "ovkXXXXXX";
    if (path)
        *path = pattern;
    // mkstemp overwrites the X's in place, so it gets a writable, terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        if (error)
            *error = errno;
        return nullptr;
    }
    ::unlink(name.data());
    std::FILE* stream = ::fdopen(fd, "w+b");
    if (!stream) {
        // Saved before close, which may change errno. The stream was not made, so the descriptor
        // must be closed here.
        int e = errno;
        ::close(fd);
        if (error)
            *error = e;
        return nullptr;
    }
    if (error)
        *error = 0;
    return stream;
}
