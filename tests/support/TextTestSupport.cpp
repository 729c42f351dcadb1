/*
 * Provides scope guards that change process-wide state and put it back on destruction, plus a
 * reader for whole streams. Guards on the same variable or stream must end in reverse order of
 * creation, since each restores what it found.
 */
#include "tests/support/TextTestSupport.h"

#include "platform/win/WideStdio.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <stdexcept>
#include <vector>

ScopedEnvVar::ScopedEnvVar(const char* name, const char* value) : name_(name) {
    // The old value is copied at once because setenv may invalidate the pointer from getenv. An
    // absent variable leaves old_ empty, which differs from a variable set to an empty string.
    if (const char* old = std::getenv(name))
        old_ = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnvVar::~ScopedEnvVar() {
    if (old_)
        ::setenv(name_.c_str(), old_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedTempFolder::ScopedTempFolder() {
    // mkdtemp overwrites the X characters in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/vorq-test-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

ScopedTempFolder::~ScopedTempFolder() {
    std::error_code ignored;
    // The error code overload reports a failed removal without throwing from the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string ScopedTempFolder::ListEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no guaranteed order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    std::string all;
    for (const auto& n : names)
        all += (all.empty() ? "" : " ") + n;
    return all;
}

ScopedWideCapture::ScopedWideCapture(Target target) : target_(target), stream_(std::tmpfile()) {
    if (!stream_)
        throw std::runtime_error("cannot make a capture stream");
    previous_ = target_ == kStdout ? SetWideStdout(stream_) : SetWideStderr(stream_);
}

ScopedWideCapture::~ScopedWideCapture() {
    // The earlier stream goes back before the close, so wide output never points at a closed file.
    if (target_ == kStdout)
        SetWideStdout(previous_);
    else
        SetWideStderr(previous_);
    std::fclose(stream_);
}

std::string ScopedWideCapture::Text() const {
    return ReadWholeStream(stream_);
}

std::string ReadWholeStream(std::FILE* stream) {
    std::fflush(stream);
    std::rewind(stream);
    std::string bytes;
    char chunk[4096];
    std::size_t n;
    // Reading on to the end also lets later writes append to the stream after a look at its text.
    while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        bytes.append(chunk, n);
    return bytes;
}
