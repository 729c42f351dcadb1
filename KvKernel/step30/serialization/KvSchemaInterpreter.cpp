/*
 * Runs a schema entry's token list as a recursive program in prefix notation, consuming stream
 * data the reader has no code of its own for. InterpretSchemaEntry starts an Interpreter at word
 * 0; Token takes one token, advances the shared cursor and calls itself, Repeat or Block for
 * nested parts. A skip flag travels down the recursion: under it tokens are stepped over without
 * reading the stream or changing variables. Results come back through a 64-bit slot, while Frame
 * objects on the call stack hold variables and loop counters. The global g_run limits depth and
 * work across nested entity reads.
 */
#include "KvKernel/step30/serialization/KvSchemaInterpreter.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvEntityFactories.h"
#include "KvKernel/step30/serialization/KvGeometryReadHooks.h"
#include "KvKernel/step30/serialization/KvSchemaMap.h"

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Tokens of the schema language.
enum : std::uint32_t {
    kBoolean = 0,
    kDouble = 1,
    kCharacter = 2,
    kUnsignedInteger = 3,
    kInteger = 4,
    kString = 5,
    kEntity = 6,
    kTwoDoubles = 7,
    kThreeDoubles = 8,
    kTwoDoublesToo = 9,
    kFourDoubles = 10,
    kSixDoubles = 11,
    kFamily = 12,
    kSurfaceOrReference = 13,
    kCurveOrReference = 14,
    kRepeatByExpression = 15,
    kRepeatByCount = 16,
    kCondition = 17,
    kElse = 18,
    kBlock = 19,
    kVersionBlock = 20,
    kEndOfBlock = 21,
    kDefine = 22,
    kAssign = 23,
    kDefineWithValue = 24,
    kVariable = 25,
    kConstant = 26,
    kLoopCounter = 27,
    kMode = 28,
    // 29 to 38 are handled as one range in Token; EvaluateSchemaOperator tells them apart by the
    // same numbers written as literals, so both places must agree.
    kFirstOperator = 29,
    kLastOperator = 38,
    kConstantToo = 39,
    kPreset = 40,
};

// One interpretation: the depth of nested tokens and entity reads, and the steps taken against the bits consumed.
// Interpretations that a token 6 starts inside another (an entity read through its schema) share it.
struct Run {
    // Falls back to 0 when the outermost interpretation ends, failed or not, since guards count
    // down in their destructors. InterpretSchemaEntry takes 0 as the sign of a fresh run.
    int depth = 0;
    std::uint64_t steps = 0;
    std::uint64_t bitsAtStart = 0;
};
Run g_run;

class DepthGuard {
public:
    // Counts itself before Exceeded is asked, so exactly kKvSchemaMaxDepth guards may be alive at
    // once; the next one makes its owner fail.
    DepthGuard() { ++g_run.depth; }
    ~DepthGuard() { --g_run.depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    bool Exceeded() const { return g_run.depth > kKvSchemaMaxDepth; }
};

// The first byte of a value holds a Boolean or Character, the first four bytes an integer, all eight a Double.
void SetByte(std::uint64_t& value, std::uint8_t b) {
    // The other seven bytes stay as they were: 0x1234 with byte 1 becomes 0x1201. Callers that
    // need a plain number therefore start from a slot of 0.
    value = (value & ~std::uint64_t(0xFF)) | b;
}
void SetWord(std::uint64_t& value, std::uint32_t word) {
    value = (value & ~std::uint64_t(0xFFFFFFFFu)) | word;
}
std::int32_t Word(std::uint64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}
void SetDouble(std::uint64_t& value, double d) {
    std::memcpy(&value, &d, sizeof value);
}

// A block's frame: its variables, and in the outermost frame the counters of the running loops.
struct Frame {
    // Points to a frame in a calling Block, which outlives this one because blocks end in reverse
    // order.
    Frame* enclosing = nullptr;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> variables;
    std::vector<std::uint32_t> counters;

    // Looks in this frame only; walking outwards is left to the caller. The pointer holds until
    // the next Define, which may move the vector's storage.
    std::uint64_t* Find(std::uint32_t variable) {
        for (auto& entry : variables) {
            if (entry.first == variable)
                return &entry.second;
        }
        return nullptr;
    }
    // A second definition in the same block overwrites the first, while one in an inner block
    // hides the outer variable until that block ends.
    void Define(std::uint32_t variable, std::uint64_t value) {
        if (std::uint64_t* slot = Find(variable))
            *slot = value;
        else
            variables.emplace_back(variable, value);
    }
    Frame& Outermost() {
        Frame* frame = this;
        while (frame->enclosing)
            frame = frame->enclosing;
        return *frame;
    }
};

class Interpreter {
public:
    Interpreter(KvDeserialization& reader, const std::vector<std::uint32_t>& tokens)
        : m_reader(reader), m_tokens(tokens) {}

    // On true the cursor stands behind the token and everything belonging to it, skipped or not;
    // callers rely on this to find the next token. On false the failure has been reported, so
    // nested calls just pass it up.
    bool Token(std::size_t& cursor, std::uint64_t& value, bool skip, Frame* frame);

private:
    std::uint64_t BitsConsumed() const { return m_reader.GetStream()->GetBitsConsumed(); }
    bool Operand(std::size_t& cursor, std::uint32_t& out) {
        if (cursor >= m_tokens.size())
            return false;
        out = m_tokens[cursor++];
        return true;
    }
    bool Doubles(int n, std::uint64_t& value);
    bool Repeat(std::uint32_t count, std::size_t& cursor, std::uint64_t& value, bool skip, Frame* frame);
    bool Block(std::size_t& cursor, std::uint64_t& value, bool skip, Frame* frame);
    bool EntityToken(std::uint32_t type, std::uint64_t& value);
    bool FamilyToken(std::uint32_t family);

    KvDeserialization& m_reader;
    // Held by reference: the entry's list must stay alive and unchanged during the whole
    // interpretation, including entity reads that token 6 starts.
    const std::vector<std::uint32_t>& m_tokens;
    // 1 while reading; what token 28 gives.
    std::uint32_t m_mode = 1;
};

// Each number overwrites the one before, so the slot ends with the last of the n. A failure is not
// reported here; Token does that.
bool Interpreter::Doubles(int n, std::uint64_t& value) {
    for (int i = 0; i < n; ++i) {
        double d = 0.0;
        if (!m_reader.ReadDouble(d))
            return false;
        SetDouble(value, d);
    }
    return true;
}

bool Interpreter::Repeat(std::uint32_t count, std::size_t& cursor, std::uint64_t& value, bool skip, Frame* frame) {
    // Counters live in a frame, so a loop outside any block fails.
    if (!frame)
        return KV_READ_FAIL(m_reader);
    // Nested loops in one entry share the outermost frame's list as a stack, with the innermost
    // loop last.
    std::vector<std::uint32_t>& counters = frame->Outermost().counters;
    counters.push_back(0);
    // Removes this loop's counter on every return, so that a token 27 behind the loop sees the
    // enclosing loop's counter again.
    struct Pop {
        std::vector<std::uint32_t>& counters;
        ~Pop() { counters.pop_back(); }
    } pop{counters};
    const std::size_t body = cursor;
    // The body is still walked once, because only walking it finds where it ends. Otherwise the
    // cursor would stay on the body and a loop of 0 passes would run it as the next token.
    if (skip || count == 0)
        return Token(cursor, value, true, frame);
    for (std::uint32_t pass = 0; pass < count; ++pass) {
        // Each pass starts again at the body's first token; the last pass leaves the cursor behind
        // it. In 19 15 26 3 1 21 the body is the 1 at index 4: three passes read three Doubles,
        // and each ends at index 5, the closing 21.
        cursor = body;
        if (!Token(cursor, value, false, frame))
            return false;
        ++counters.back();
    }
    return true;
}

bool Interpreter::Block(std::size_t& cursor, std::uint64_t& value, bool skip, Frame* frame) {
    // A new frame per block: its variables vanish at the closing 21, and a block without an
    // enclosing one becomes the outermost frame that holds the counters.
    Frame own;
    own.enclosing = frame;
    for (;;) {
        if (cursor >= m_tokens.size())
            return KV_READ_FAIL(m_reader); // a block without its 21
        // Tested only where a token is due, since Token consumes operand words itself. In 19 26 21
        // 21 the first 21 is the constant's operand and the second ends the block.
        if (m_tokens[cursor] == kEndOfBlock) {
            ++cursor;
            return true;
        }
        if (!Token(cursor, value, skip, &own))
            return false;
    }
}

bool Interpreter::EntityToken(std::uint32_t type, std::uint64_t& value) {
    SetByte(value, 0);
    // Entities can contain entities through their own schemas, so this level counts towards the
    // depth limit as well.
    DepthGuard depth;
    if (depth.Exceeded())
        return KV_READ_FAIL(m_reader);
    bool done = false;
    if (!SkipEntityByType(m_reader, type, done))
        return KV_READ_FAIL(m_reader);
    // When SkipEntityByType reports the entity as done, its data must not be read a second time
    // through the schema.
    if (done)
        return true;
    if (!ReadKernelEntityBySchema(&m_reader, type, value))
        return KV_READ_FAIL(m_reader);
    return true;
}

bool Interpreter::FamilyToken(std::uint32_t family) {
    DepthGuard depth;
    if (depth.Exceeded())
        return KV_READ_FAIL(m_reader);
    KvgCountedObject* entity = nullptr;
    if (!m_reader.ReadEntityOfFamily(family, entity))
        return KV_READ_FAIL(m_reader);
    // Handed out with no reference held by the reader: dropped here.
    KvHandle dropped(entity);
    return true;
}

bool Interpreter::Token(std::size_t& cursor, std::uint64_t& value, bool skip, Frame* frame) {
    DepthGuard depth;
    if (depth.Exceeded())
        return KV_READ_FAIL(m_reader);
    // Work is bounded by the data it consumes: a loop whose body reads nothing ends here.
    if (++g_run.steps > kKvSchemaStepAllowance + kKvSchemaStepsPerBit * (BitsConsumed() - g_run.bitsAtStart))
        return KV_READ_FAIL(m_reader);
    if (cursor >= m_tokens.size())
        return KV_READ_FAIL(m_reader);
    const std::uint32_t token = m_tokens[cursor++];
    std::uint32_t operand = 0;

    switch (token) {
    case kBoolean:
    case kCharacter: {
        if (skip)
            return true;
        std::uint8_t b = 0;
        if (!(token == kBoolean ? m_reader.ReadBoolean(b) : m_reader.ReadCharacter(b)))
            return KV_READ_FAIL(m_reader);
        SetByte(value, b);
        return true;
    }
    case kDouble:
        // KV_READ_FAIL stands last in the chain, so it runs only when a read was tried and failed;
        // under skip the chain ends at once with true.
        return skip || Doubles(1, value) || KV_READ_FAIL(m_reader);
    case kUnsignedInteger: {
        if (skip)
            return true;
        std::uint32_t u = 0;
        if (!m_reader.ReadUnsignedInteger(u))
            return KV_READ_FAIL(m_reader);
        SetWord(value, u);
        return true;
    }
    case kInteger: {
        if (skip)
            return true;
        std::int32_t i = 0;
        if (!m_reader.ReadInteger(i))
            return KV_READ_FAIL(m_reader);
        SetWord(value, static_cast<std::uint32_t>(i));
        return true;
    }
    case kString: {
        if (skip)
            return true;
        KvString dropped;
        return m_reader.ReadString(dropped) || KV_READ_FAIL(m_reader);
    }
    case kTwoDoubles:
    case kTwoDoublesToo:
        return skip || Doubles(2, value) || KV_READ_FAIL(m_reader);
    case kThreeDoubles:
        return skip || Doubles(3, value) || KV_READ_FAIL(m_reader);
    case kFourDoubles:
        return skip || Doubles(4, value) || KV_READ_FAIL(m_reader);
    case kSixDoubles:
        return skip || Doubles(6, value) || KV_READ_FAIL(m_reader);
    case kEntity:
        // The operand is taken before skip is looked at, because a skipped token must still move
        // the cursor past its type word.
        if (!Operand(cursor, operand))
            return KV_READ_FAIL(m_reader);
        return skip || EntityToken(operand, value);
    case kFamily:
        if (!Operand(cursor, operand))
            return KV_READ_FAIL(m_reader);
        return skip || FamilyToken(operand);
    case kSurfaceOrReference:
    case kCurveOrReference:
        if (skip)
            return true;
        return (token == kSurfaceOrReference ? ReadSurfaceOrReferenceForSchema(m_reader)
                                             : ReadCurveOrReferenceForSchema(m_reader)) ||
               KV_READ_FAIL(m_reader);
    case kRepeatByExpression: {
        // A separate slot starting at 0, so bytes the count token leaves unset cannot disturb the
        // count. It is evaluated before Repeat adds its counter: a token 27 inside it gives the
        // enclosing loop's counter.
        std::uint64_t count = 0;
        if (!Token(cursor, count, skip, frame))
            return false;
        return Repeat(static_cast<std::uint32_t>(count), cursor, value, skip, frame);
    }
    case kRepeatByCount: {
        // Stays 0 under skip, as the count is in the stream and not in the token list.
        std::uint32_t count = 0;
        if (!skip && !m_reader.ReadUnsignedInteger(count))
            return KV_READ_FAIL(m_reader);
        return Repeat(count, cursor, value, skip, frame);
    }
    case kCondition: {
        std::uint64_t condition = 0;
        if (!Token(cursor, condition, skip, frame))
            return false;
        // Only the low four bytes decide. Under skip the outcome does not matter, since both parts
        // are then walked.
        const bool holds = Word(condition) != 0;
        // Both parts are walked; only the one the condition picks reads.
        if (!Token(cursor, value, skip || !holds, frame))
            return false;
        // A token 18 belongs to the nearest condition before it: in 17 26 1 17 26 0 1 18 3 the
        // inner condition takes it, so the outer part holds, the Double is walked and the
        // UnsignedInteger is read.
        if (cursor < m_tokens.size() && m_tokens[cursor] == kElse) {
            ++cursor;
            if (!Token(cursor, value, skip || holds, frame))
                return false;
        }
        return true;
    }
    case kBlock:
        return Block(cursor, value, skip, frame);
    case kVersionBlock:
        if (!Operand(cursor, operand))
            return KV_READ_FAIL(m_reader);
        // Data of this reader's version or an older one is read by the entity's own reader: the block is only
        // walked, so that its tokens neither read again nor end the enclosing block.
        return Block(cursor, value, skip || operand <= KvgSerialization::kCurrentVersion, frame);
    case kDefine:
        if (!frame || !Operand(cursor, operand))
            return KV_READ_FAIL(m_reader);
        if (!skip)
            frame->Define(operand, 0);
        return true;
    case kAssign:
    case kDefineWithValue: {
        if (!frame || !Operand(cursor, operand))
            return KV_READ_FAIL(m_reader);
        std::uint64_t result = 0;
        if (!Token(cursor, result, skip, frame))
            return false;
        if (skip)
            return true;
        // Token 24 creates or overwrites in the current block, whereas 23 changes the nearest
        // existing variable, going outwards.
        if (token == kDefineWithValue) {
            frame->Define(operand, result);
            return true;
        }
        // When no frame knows the variable, the result is dropped without a failure; the data its
        // expression read stays consumed.
        for (Frame* f = frame; f; f = f->enclosing) {
            if (std::uint64_t* slot = f->Find(operand)) {
                *slot = result;
                break;
            }
        }
        return true;
    }
    case kVariable: {
        if (!frame || !Operand(cursor, operand))
            return KV_READ_FAIL(m_reader);
        // An undefined variable thus gives 0. All eight bytes are replaced, so a stored Double
        // comes back whole.
        value = 0;
        if (skip)
            return true;
        for (Frame* f = frame; f; f = f->enclosing) {
            if (const std::uint64_t* slot = f->Find(operand)) {
                value = *slot;
                break;
            }
        }
        return true;
    }
    case kConstant:
    case kConstantToo:
        if (!Operand(cursor, operand))
            return KV_READ_FAIL(m_reader);
        SetWord(value, operand);
        return true;
    case kLoopCounter: {
        if (!frame)
            return KV_READ_FAIL(m_reader);
        // Counts from 0: in the third pass it gives 2. Outside a loop it gives 0.
        const std::vector<std::uint32_t>& counters = frame->Outermost().counters;
        SetWord(value, counters.empty() ? 0 : counters.back());
        return true;
    }
    case kMode:
        SetWord(value, m_mode);
        return true;
    case kPreset:
        if (!Operand(cursor, operand))
            return KV_READ_FAIL(m_reader);
        // Fills the slot before the next token runs, which may overwrite only part of it: 40 256
        // followed by a Boolean whose byte is 1 leaves 257.
        value = operand;
        return Token(cursor, value, skip, frame);
    default:
        break;
    }
    if (token >= kFirstOperator && token <= kLastOperator) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        // Operands follow their operator, left one first: 29 31 26 2 26 3 26 4 is (2 + 3) * 4 and
        // gives 20.
        if (!Token(cursor, a, skip, frame) || !Token(cursor, b, skip, frame))
            return false;
        // Walked operands carry no values: nothing to compute, nothing to fail.
        std::int32_t result = 0;
        if (!skip && !EvaluateSchemaOperator(Word(a), Word(b), token, result))
            return KV_READ_FAIL(m_reader);
        SetWord(value, static_cast<std::uint32_t>(result));
        return true;
    }
    // An unknown token, or 18 or 21 where a token belongs.
    return KV_READ_FAIL(m_reader);
}

} // namespace

bool EvaluateSchemaOperator(std::int32_t a, std::int32_t b, std::uint32_t op, std::int32_t& result) {
    // Sums, differences and products are formed unsigned because signed overflow is undefined:
    // 2147483647 + 1 wraps to -2147483648.
    const auto ua = static_cast<std::uint32_t>(a);
    const auto ub = static_cast<std::uint32_t>(b);
    switch (op) {
    case 29:
        result = static_cast<std::int32_t>(ua * ub);
        return true;
    case 30:
        // Both quotients have no 32-bit result and may trap the processor; result is left
        // untouched here.
        if (b == 0 || (a == std::numeric_limits<std::int32_t>::min() && b == -1))
            return false;
        result = a / b;
        return true;
    case 31:
        result = static_cast<std::int32_t>(ua + ub);
        return true;
    case 32:
        result = static_cast<std::int32_t>(ua - ub);
        return true;
    case 33:
        result = a < b;
        return true;
    case 34:
        result = a <= b;
        return true;
    case 35:
        result = a > b;
        return true;
    case 36:
        result = a >= b;
        return true;
    case 37:
        result = a == b;
        return true;
    case 38:
        result = a != b;
        return true;
    default:
        result = 0;
        return true;
    }
}

bool InterpretSchemaEntry(KvDeserialization& reader, const KvSchemaEntry& entry) {
    if (entry.tokens.empty())
        return KV_READ_FAIL(reader);
    // Must come before the guard below, which raises the depth. A nested interpretation finds it
    // above 0 and keeps the running totals.
    if (g_run.depth == 0) {
        g_run.steps = 0;
        g_run.bitsAtStart = reader.GetStream()->GetBitsConsumed();
    }
    DepthGuard depth;
    if (depth.Exceeded())
        return KV_READ_FAIL(reader);
    Interpreter interpreter(reader, entry.tokens);
    std::size_t cursor = 0;
    std::uint64_t value = 0;
    // No frame exists yet, so loops and variables work only inside a block. Words behind the first
    // complete token are not looked at.
    if (!interpreter.Token(cursor, value, false, nullptr))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}
