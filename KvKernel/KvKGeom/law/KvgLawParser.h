// The law parser: turns a law text into a law tree and the list of its variables.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLaw.h"
#include "KvKernel/KvKGeom/law/KvgLawList.h"
#include "KvKernel/KvKGeom/law/KvgLawParserExpression.h"
#include "KvKernel/base/KvgCountedObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Makes the law for a function name or an operator text from its argument laws, into result. It empties the
// result and clears both flags first; operandsSet: the law already has its operands; eitherOrder: two arguments
// may match the law's operand kinds crosswise. A non-zero status refuses the name.
using KvgLawCreationCallback = KvStatus (*)(const char* name, const KvgLawList& arguments, KvgLawHandle& result,
                                            bool& operandsSet, bool& eitherOrder);

// Texts longer than these limits are refused with -1 ("Syntaxe Error"): every stage recurses per level of
// parentheses and the tree of an operator chain is as deep as the chain.
inline constexpr std::size_t kKvgLawTextMaxTokens = 10000;
inline constexpr std::uint32_t kKvgLawTextMaxNesting = 256;

// The stages: tokens (equal numbers and equal texts pooled into one node), groups, calls, constants, operators by
// precedence; then the laws, made bottom-up through the callback with the argument checks. Diagnostics go
// through PrintLawMessage.
class KvgLawParser : public KvgCountedObject {
public:
    explicit KvgLawParser(KvgLawCreationCallback callback) : m_callback(callback) {}
    KvgLawParser(const KvgLawParser&) = delete;
    KvgLawParser& operator=(const KvgLawParser&) = delete;
    ~KvgLawParser() override;

    // The constants, functions and operators of the law language; 0.
    KvStatus DefineKeywords();
    KvStatus AddConstantDefinition(const char* name, bool value);
    KvStatus AddFunctionDefinition(const char* name, std::int32_t arity);
    KvStatus AddOperatorDefinition(const KvgLawOperatorSyntax& syntax);

    // Parses the null-terminated 8-bit text: 0 with the law in result and its variables appended, in the order
    // the law creation first meets them; else the first failure's status (the result must then not be used).
    KvStatus Parse(const char* text, KvgLawHandle& result, KvgLawList& variables);

    // The first half alone: the expression tree of the text, its root the top-level group.
    KvStatus BuildExpressionTree(const char* text, KvgLawParserNodeHandle& root);
    // The second half: the law of a node and of everything below it.
    KvStatus CreateLaw(const KvgLawParserNodeHandle& node, KvgLawHandle& result, KvgLawList& variables);

private:
    using Nodes = std::vector<KvgLawParserNodeHandle>;

    KvStatus Tokenize(const char* text, Nodes& sequence);
    KvStatus GroupArguments(const Nodes& sequence, std::size_t& cursor, std::uint32_t depth,
                            KvHandleT<KvgLawParserList>& result, bool parenthesised);
    KvStatus ResolveFunctions(KvgLawParserList& list);
    void ResolveConstants(KvgLawParserList& list);
    KvStatus ResolveOperators(KvgLawParserList& list);
    KvgLawParserNodeHandle BuildTreeFromPostfix(const Nodes& output, std::size_t& end);
    KvStatus CreateCallLaw(const char* name, const KvgLawParserNodeHandle* operands, std::size_t count,
                           KvgLawParserExpression& node, KvgLawHandle& result, KvgLawList& variables);

    KvgLawParserFunctionDefinition* FindFunction(const std::string& name) const;
    KvgLawParserOperatorDefinition* FindOperator(const std::string& text, bool binary) const;
    bool IsOperatorText(const std::string& text) const;

    std::vector<KvHandleT<KvgLawParserFunctionDefinition>> m_functions;
    std::vector<KvHandleT<KvgLawParserOperatorDefinition>> m_operators;
    std::vector<KvHandleT<KvgLawParserConstantDefinition>> m_constants;
    KvgLawCreationCallback m_callback;
};
