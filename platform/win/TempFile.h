// Anonymous temporary files in the system's temporary folder.
#pragma once

#include <cstdio>
#include <string>

// The temporary folder: $TMPDIR when it is set and not empty, else /tmp.
std::string GetTempFolder();

// Makes a new file with a unique name in the temporary folder, removes its name at once and opens it "w+b": the
// file is gone when the stream is closed, and no other file is ever touched. On failure answers null and, when
// asked for, the errno value and the name pattern that was tried.
std::FILE* OpenAnonymousTempFile(int* error = nullptr, std::string* path = nullptr);
