// Test helpers for text output and the environment: captured wide streams, environment variables, temporary folders.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

// Sets (or, with a null value, unsets) an environment variable and restores its old state when destroyed.
class ScopedEnvVar {
public:
    ScopedEnvVar(const char* name, const char* value);
    ~ScopedEnvVar();
    ScopedEnvVar(const ScopedEnvVar&) = delete;
    ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A new empty folder under /tmp, removed with its files when destroyed.
class ScopedTempFolder {
public:
    ScopedTempFolder();
    ~ScopedTempFolder();
    ScopedTempFolder(const ScopedTempFolder&) = delete;
    ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Names of the entries in the folder, sorted.
    std::string ListEntries() const;

private:
    std::string path_;
};

// Sends the wide standard output or standard error to a temporary stream while it lives.
class ScopedWideCapture {
public:
    enum Target { kStdout, kStderr };
    explicit ScopedWideCapture(Target target = kStdout);
    ~ScopedWideCapture();
    ScopedWideCapture(const ScopedWideCapture&) = delete;
    ScopedWideCapture& operator=(const ScopedWideCapture&) = delete;

    // Everything written so far, as bytes (UTF-8).
    std::string Text() const;
    std::FILE* Stream() const { return stream_; }

private:
    Target target_;
    std::FILE* stream_;
    std::FILE* previous_;
};

// Reads a whole stream from its start, leaving the position at its end.
std::string ReadWholeStream(std::FILE* stream);
