// The SDK's narrow-text exception for failures that an operation cannot return.
#pragma once

#include "sdk/J5Export.h"

#include <exception>

class J5_EXPORT j5_EXCEPTION : public std::exception {
public:
    // The text must outlive the exception (the SDK throws literals).
    explicit j5_EXCEPTION(const char* text) noexcept : m_text(text) {}
    const char* what() const noexcept override { return m_text; }

private:
    const char* m_text;
};
