// The nodes of the law parser's expression tree and its dictionary entries.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLaw.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"
#include "KvKernel/base/KvgCountedObject.h"

#include <cstdint>
#include <string>
#include <vector>

// Every node holds the law made for it, empty until the law creation fills it: a pooled token or number, and a
// constant definition, make their law once and share it wherever they occur.
class KvgLawParserExpression : public KvgCountedObject {
public:
    static constexpr std::uint32_t kClassId = 14500;

    virtual std::uint32_t GetClassId() const = 0;
    virtual bool IsKindOf(std::uint32_t classId) const { return classId == kClassId; }
    // Debug print through PrintLawMessage; with a column, each piece adds its character count to it.
    virtual int Print(std::uint32_t* column) const = 0;

    KvgLawHandle& GetLaw() { return m_law; }

protected:
    KvgLawParserExpression() = default;

private:
    KvgLawHandle m_law;
};

using KvgLawParserNodeHandle = KvHandleT<KvgLawParserExpression>;

// A name, a one-character run or an operator cut from a run.
class KvgLawParserToken : public KvgLawParserExpression {
    KVG_CLASS_ID(KvgLawParserExpression, 14501)

public:
    explicit KvgLawParserToken(std::string text) : m_text(std::move(text)) {}
    const std::string& GetText() const { return m_text; }
    int Print(std::uint32_t* column) const override;

private:
    std::string m_text;
};

class KvgLawParserConstant : public KvgLawParserExpression {
    KVG_CLASS_ID(KvgLawParserExpression, 14502)

public:
    // Pooling equality: the same class and an equal value.
    virtual bool Equals(const KvgLawParserExpression& other) const = 0;
};

class KvgLawParserDoubleConstant : public KvgLawParserConstant {
    KVG_CLASS_ID(KvgLawParserConstant, 14503)

public:
    explicit KvgLawParserDoubleConstant(double value) : m_value(value) {}
    double GetValue() const { return m_value; }
    int Print(std::uint32_t* column) const override;
    bool Equals(const KvgLawParserExpression& other) const override;

private:
    double m_value;
};

class KvgLawParserBoolConstant : public KvgLawParserConstant {
    KVG_CLASS_ID(KvgLawParserConstant, 14504)

public:
    explicit KvgLawParserBoolConstant(bool value) : m_value(value) {}
    bool GetValue() const { return m_value; }
    int Print(std::uint32_t* column) const override;
    bool Equals(const KvgLawParserExpression& other) const override;

private:
    bool m_value;
};

// A group: the elements between separators, in a parenthesised group or one element's side-by-side nodes.
class KvgLawParserList : public KvgLawParserExpression {
    KVG_CLASS_ID(KvgLawParserExpression, 14505)

public:
    explicit KvgLawParserList(bool parenthesised) : m_parenthesised(parenthesised) {}
    bool IsParenthesised() const { return m_parenthesised; }
    std::vector<KvgLawParserNodeHandle>& GetElements() { return m_elements; }
    const std::vector<KvgLawParserNodeHandle>& GetElements() const { return m_elements; }
    int Print(std::uint32_t* column) const override;

private:
    std::vector<KvgLawParserNodeHandle> m_elements;
    bool m_parenthesised;
};

class KvgLawParserFunctionDefinition : public KvgLawParserExpression {
    KVG_CLASS_ID(KvgLawParserExpression, 14506)

public:
    KvgLawParserFunctionDefinition(const char* name, std::int32_t arity) : m_name(name), m_arity(arity) {}
    const char* GetName() const { return m_name; }
    std::int32_t GetArity() const { return m_arity; }
    int Print(std::uint32_t* column) const override;

private:
    const char* m_name;
    std::int32_t m_arity;
};

// A resolved call: its definition and its parenthesised argument list.
class KvgLawParserFunction : public KvgLawParserExpression {
    KVG_CLASS_ID(KvgLawParserExpression, 14507)

public:
    KvgLawParserFunction(KvgLawParserFunctionDefinition* definition, KvgLawParserList* arguments)
        : m_definition(definition), m_arguments(arguments) {}
    const KvgLawParserFunctionDefinition& GetDefinition() const { return *m_definition; }
    KvgLawParserList& GetArguments() const { return *m_arguments; }
    int Print(std::uint32_t* column) const override;

private:
    KvHandleT<KvgLawParserFunctionDefinition> m_definition;
    KvHandleT<KvgLawParserList> m_arguments;
};

// The syntax of one operator of the law language: its text, binary or unary, its precedence (higher binds
// tighter) and its associativity.
struct KvgLawOperatorSyntax {
    const char* text;
    bool binary;
    std::uint32_t precedence;
    bool leftAssociative;
    bool rightAssociative;
};

class KvgLawParserOperatorDefinition : public KvgLawParserExpression {
    KVG_CLASS_ID(KvgLawParserExpression, 14508)

public:
    explicit KvgLawParserOperatorDefinition(const KvgLawOperatorSyntax& syntax)
        : m_text(syntax.text), m_binary(syntax.binary), m_precedence(syntax.precedence),
          m_leftAssociative(syntax.leftAssociative), m_rightAssociative(syntax.rightAssociative) {}
    const char* GetText() const { return m_text; }
    bool IsBinary() const { return m_binary; }
    std::uint32_t GetPrecedence() const { return m_precedence; }
    bool IsLeftAssociative() const { return m_leftAssociative; }
    bool IsRightAssociative() const { return m_rightAssociative; }
    int Print(std::uint32_t* column) const override;

private:
    const char* m_text;
    bool m_binary;
    std::uint32_t m_precedence;
    bool m_leftAssociative;
    bool m_rightAssociative;
};

class KvgLawParserUnaryOperator : public KvgLawParserExpression {
    KVG_CLASS_ID(KvgLawParserExpression, 14509)

public:
    KvgLawParserUnaryOperator(KvgLawParserOperatorDefinition* definition, const KvgLawParserNodeHandle& operand)
        : m_definition(definition), m_operand(operand) {}
    const KvgLawParserOperatorDefinition& GetDefinition() const { return *m_definition; }
    const KvgLawParserNodeHandle& GetOperand() const { return m_operand; }
    int Print(std::uint32_t* column) const override;

private:
    KvHandleT<KvgLawParserOperatorDefinition> m_definition;
    KvgLawParserNodeHandle m_operand;
};

// Either operand may be empty: an operator without its operand, refused when the law is made.
class KvgLawParserBinaryOperator : public KvgLawParserExpression {
    KVG_CLASS_ID(KvgLawParserExpression, 14510)

public:
    KvgLawParserBinaryOperator(KvgLawParserOperatorDefinition* definition, const KvgLawParserNodeHandle& left,
                               const KvgLawParserNodeHandle& right)
        : m_definition(definition), m_operands{left, right} {}
    ~KvgLawParserBinaryOperator() override;
    const KvgLawParserOperatorDefinition& GetDefinition() const { return *m_definition; }
    const KvgLawParserNodeHandle& GetOperand(int index) const { return m_operands[index == 0 ? 0 : 1]; }
    int Print(std::uint32_t* column) const override;

private:
    KvHandleT<KvgLawParserOperatorDefinition> m_definition;
    KvgLawParserNodeHandle m_operands[2];
};

// A named constant of the dictionary; it stands in the tree in place of every token that names it.
class KvgLawParserConstantDefinition : public KvgLawParserExpression {
    KVG_CLASS_ID(KvgLawParserExpression, 19044)

public:
    KvgLawParserConstantDefinition(const char* name, KvgLawParserBoolConstant* constant)
        : m_name(name), m_constant(constant) {}
    const char* GetName() const { return m_name; }
    KvgLawParserConstant& GetConstant() const { return *m_constant; }
    int Print(std::uint32_t* column) const override;

private:
    const char* m_name;
    KvHandleT<KvgLawParserConstant> m_constant;
};
