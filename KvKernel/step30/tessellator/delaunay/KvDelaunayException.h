// The exception of the face triangulator: a failed allocation or an internal limit of one face's triangulation.
#pragma once

// The text of an exception made without a message.
extern char16_t* g_defaultTriangulationMessage;

// An own root class: the face triangulation catches it and reports its message. The message is a private copy.
class KvDelaunayException {
public:
    // Copies message into (length + 2) units; a null message means the default text.
    explicit KvDelaunayException(const char16_t* message = nullptr);
    KvDelaunayException(const KvDelaunayException& other);
    KvDelaunayException& operator=(const KvDelaunayException&) = delete;

    // Prints the message, when there is one, through entry 0 of the report table.
    virtual void Report() const;
    virtual ~KvDelaunayException();

    // The message, or null when no copy could be made.
    const char16_t* GetMessage() const { return m_message; }

private:
    char16_t* m_message = nullptr;
};

// The catalogue text of a failed triangulator allocation ("Memory allocation problem\n").
const char16_t* GetTriangulatorMemoryMessage();

// Throws KvDelaunayException with the catalogue's memory message.
[[noreturn]] void ThrowTriangulatorMemoryProblem();

// Throws KvDelaunayException with the default text.
[[noreturn]] void ThrowTriangulationProblem();
