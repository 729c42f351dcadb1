/*
 * Prints the parser's expression nodes as text and compares constant nodes for pooling. Composite
 * nodes print recursively through their children, passing along one optional column counter, so
 * each piece continues where the previous one ended. Without a counter the same text goes out, but
 * the elements of a parenthesised list stay on one line.
 */
#include "KvKernel/KvKGeom/law/KvgLawParserExpression.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"

int KvgLawParserToken::Print(std::uint32_t* column) const {
    return PrintLawText(column, "%s", m_text.c_str());
}

int KvgLawParserDoubleConstant::Print(std::uint32_t* column) const {
    return PrintLawText(column, "%g", m_value);
}

// The class check comes first because it is what makes the cast valid, and it keeps a number from
// equalling a boolean. Values are compared exactly, without a tolerance, so 0.1 and 0.1000001 stay
// separate nodes.
bool KvgLawParserDoubleConstant::Equals(const KvgLawParserExpression& other) const {
    return other.GetClassId() == kClassId && static_cast<const KvgLawParserDoubleConstant&>(other).m_value == m_value;
}

int KvgLawParserBoolConstant::Print(std::uint32_t* column) const {
    return PrintLawText(column, m_value ? "TRUE" : "FALSE");
}

bool KvgLawParserBoolConstant::Equals(const KvgLawParserExpression& other) const {
    return other.GetClassId() == kClassId && static_cast<const KvgLawParserBoolConstant&>(other).m_value == m_value;
}

// The result is the count of the last piece printed, not a total; the running width is in column.
int KvgLawParserList::Print(std::uint32_t* column) const {
    int count = 0;
    if (m_parenthesised) {
        // The elements line up one character after the "(".
        count = PrintLawText(column, "(");
        // For a call printed as max(a,b) from column 0, start is 4, and b goes on the next line at
        // column 4.
        const std::uint32_t start = column ? *column : 0;
        for (std::size_t i = 0; i < m_elements.size(); ++i) {
            if (i > 0) {
                // The comma is not counted, since the column is reset to start right after it.
                PrintLawText(nullptr, ",");
                if (column) {
                    *column = start;
                    PrintLawLineBreak(column);
                }
            }
            if (m_elements[i])
                m_elements[i]->Print(column);
        }
        return PrintLawText(column, ")");
    }
    // Side-by-side nodes are printed with nothing between them, and empty handles are skipped.
    for (const KvgLawParserNodeHandle& element : m_elements)
        if (element)
            count = element->Print(column);
    return count;
}

int KvgLawParserFunctionDefinition::Print(std::uint32_t* column) const {
    return PrintLawText(column, "%s", m_name);
}

int KvgLawParserFunction::Print(std::uint32_t* column) const {
    m_definition->Print(column);
    return m_arguments->Print(column);
}

int KvgLawParserOperatorDefinition::Print(std::uint32_t* column) const {
    return PrintLawText(column, "%s", m_text);
}

int KvgLawParserUnaryOperator::Print(std::uint32_t* column) const {
    m_definition->Print(column);
    // An operator may lack its operand; then just its text is printed and the result is 0.
    return m_operand ? m_operand->Print(column) : 0;
}

KvgLawParserBinaryOperator::~KvgLawParserBinaryOperator() = default;

int KvgLawParserBinaryOperator::Print(std::uint32_t* column) const {
    // Each later piece overwrites count, so with no right operand the result is that of the
    // operator text.
    int count = m_operands[0] ? m_operands[0]->Print(column) : 0;
    count = m_definition->Print(column);
    return m_operands[1] ? m_operands[1]->Print(column) : count;
}

int KvgLawParserConstantDefinition::Print(std::uint32_t* column) const {
    return PrintLawText(column, "%s", m_name);
}
