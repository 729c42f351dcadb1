// The host's plug-in registry interface, as far as the plug-in calls it.
#pragma once

class j5_REGISTRY {
public:
    // Writes a narrow message to the host log at the given level; the plug-in ignores the answer.
    virtual int Log(int level, const char* text) = 0; // slot 64

protected:
    ~j5_REGISTRY() = default;
};
