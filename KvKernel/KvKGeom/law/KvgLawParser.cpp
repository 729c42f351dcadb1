/*
 * Turns a law text into a tree of laws. Tokenize cuts the text into pooled nodes, GroupArguments
 * nests them by parentheses and commas, and three passes then replace calls, constant names and
 * operators in place. CreateLaw finally walks the tree bottom up, asking m_callback for the law of
 * each call or operator and keeping each law in its node. The keyword tables must be filled before
 * parsing, since both the tokenizer and the passes consult them.
 */
#include "KvKernel/KvKGeom/law/KvgLawParser.h"

#include "KvKernel/KvKGeom/law/KvgLawBoolConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleVariable.h"
#include "KvKernel/KvKGeom/law/KvgLawMessage.h"
#include "platform/win/ClassicLocale.h"

#include <cstring>
#include <map>

namespace {

// The character classes of the language, pinned to ASCII: bytes of 0x80 and above are symbol characters.
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNameCharacter(unsigned char c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}

bool IsSeparator(unsigned char c) {
    return c == '(' || c == ')' || c == ',';
}

// A longer name is cut, not refused: 120 letters become one token of 99 and another of 21.
constexpr std::size_t kMaxTokenLength = 99;

// Prints the message and answers the refusal, so that callers can report and return in one
// statement.
KvStatus SyntaxError() {
    PrintLawMessage("Syntaxe Error");
    return kKvgLawRefused;
}

bool IsTokenText(const KvgLawParserNodeHandle& node, const char* text) {
    return node && node->GetClassId() == KvgLawParserToken::kClassId &&
           static_cast<const KvgLawParserToken&>(*node).GetText() == text;
}

// Null for an empty handle or a node of another class, so callers test and cast in one step. The
// pointer is borrowed and lasts only as long as some handle holds the node.
const KvgLawParserToken* AsToken(const KvgLawParserNodeHandle& node) {
    return node && node->GetClassId() == KvgLawParserToken::kClassId ? static_cast<const KvgLawParserToken*>(node.Get())
                                                                     : nullptr;
}

KvgLawParserList* AsList(const KvgLawParserNodeHandle& node) {
    return node && node->GetClassId() == KvgLawParserList::kClassId ? static_cast<KvgLawParserList*>(node.Get())
                                                                    : nullptr;
}

KvgLawParserFunction* AsFunction(const KvgLawParserNodeHandle& node) {
    return node && node->GetClassId() == KvgLawParserFunction::kClassId ? static_cast<KvgLawParserFunction*>(node.Get())
                                                                        : nullptr;
}

} // namespace

KvgLawParser::~KvgLawParser() {
    m_constants.clear();
    m_operators.clear();
    m_functions.clear();
}

// Fills the tables that parsing reads. The Add methods append without looking for duplicates, and
// the Find methods answer the first match, so a second definition of the same name would have no
// effect.
KvStatus KvgLawParser::DefineKeywords() {
    KvStatus status = AddConstantDefinition("TRUE", true);
    status |= AddConstantDefinition("FALSE", false);
    static const struct {
        const char* name;
        std::int32_t arity;
    } functions[] = {{"VEC", 3},   {"TRANSFORM", 16}, {"SIN", 1},    {"COS", 1},    {"TAN", 1}, {"LN", 1},
                     {"POW", 2},   {"CURVE", 2},      {"DCURVE", 3}, {"SUBST", 2},  {"ADD", 2}, {"MULT", 2},
                     {"CROSS", 2}, {"DOT", 2},        {"TRANS", 2},  {"ROTATE", 2}, {"IF", 2},  {"IFELSE", 3}};
    for (const auto& function : functions)
        status |= AddFunctionDefinition(function.name, function.arity);
    // The number is the precedence, and a higher one binds tighter. The minus is listed twice,
    // binary and unary; FindOperator tells the two apart by its flag.
    static const KvgLawOperatorSyntax operators[] = {
        {"||", true, 1, true, false}, {"&&", true, 2, true, false}, {"==", true, 3, true, false},
        {"!=", true, 3, true, false}, {"<", true, 4, true, false},  {">", true, 4, true, false},
        {"<=", true, 4, true, false}, {">=", true, 4, true, false}, {"-", true, 5, true, false},
        {"+", true, 5, true, false},  {"*", true, 6, true, false},  {"/", true, 6, true, false},
        {"-", false, 6, false, true}};
    for (const auto& op : operators)
        status |= AddOperatorDefinition(op);
    return status;
}

KvStatus KvgLawParser::AddConstantDefinition(const char* name, bool value) {
    m_constants.emplace_back(new KvgLawParserConstantDefinition(name, new KvgLawParserBoolConstant(value)));
    return kKvOk;
}

KvStatus KvgLawParser::AddFunctionDefinition(const char* name, std::int32_t arity) {
    m_functions.emplace_back(new KvgLawParserFunctionDefinition(name, arity));
    return kKvOk;
}

KvStatus KvgLawParser::AddOperatorDefinition(const KvgLawOperatorSyntax& syntax) {
    m_operators.emplace_back(new KvgLawParserOperatorDefinition(syntax));
    return kKvOk;
}

KvgLawParserFunctionDefinition* KvgLawParser::FindFunction(const std::string& name) const {
    for (const auto& function : m_functions)
        if (name == function->GetName())
            return function.Get();
    return nullptr;
}

// The flag is part of the key because one text can be both operators. The pointer is borrowed from
// m_operators.
KvgLawParserOperatorDefinition* KvgLawParser::FindOperator(const std::string& text, bool binary) const {
    for (const auto& op : m_operators)
        if (op->IsBinary() == binary && text == op->GetText())
            return op.Get();
    return nullptr;
}

bool KvgLawParser::IsOperatorText(const std::string& text) const {
    return FindOperator(text, true) || FindOperator(text, false);
}

// Variables are appended to the caller's list in the order they are first met, without clearing
// it. A failure in CreateLaw can leave some already appended, so the list counts only after kKvOk.
KvStatus KvgLawParser::Parse(const char* text, KvgLawHandle& result, KvgLawList& variables) {
    KvgLawParserNodeHandle root;
    KvStatus status = BuildExpressionTree(text, root);
    if (status == kKvOk)
        status = CreateLaw(root, result, variables);
    return status;
}

KvStatus KvgLawParser::BuildExpressionTree(const char* text, KvgLawParserNodeHandle& root) {
    Nodes sequence;
    // A null text is read as an empty one. It yields an empty top list, which passes every step
    // here and is refused by CreateLaw, since a list must hold exactly one element.
    KvStatus status = Tokenize(text ? text : "", sequence);
    if (status != kKvOk)
        return status;
    std::size_t cursor = 0;
    KvHandleT<KvgLawParserList> top;
    status = GroupArguments(sequence, cursor, 0, top, false);
    sequence.clear();
    if (status != kKvOk)
        return status;
    // Calls come first, so that a function name and its parentheses are one operand when operators
    // are resolved. Constants follow, when the names in front of calls are already gone, and
    // operators come last.
    status = ResolveFunctions(*top);
    if (status != kKvOk)
        return status;
    ResolveConstants(*top);
    status = ResolveOperators(*top);
    if (status != kKvOk)
        return status;
    root = top;
    return kKvOk;
}

KvStatus KvgLawParser::Tokenize(const char* text, Nodes& sequence) {
    // Equal numbers and equal texts are one node wherever they occur, so that they share one law.
    std::map<double, KvgLawParserNodeHandle> numbers;
    std::map<std::string, KvgLawParserNodeHandle> tokens;
    auto addToken = [&](std::string tokenText) {
        // A reference into the map, empty at the first occurrence and filled in place. The map has
        // copied the key by then, so the text can be moved into the node.
        KvgLawParserNodeHandle& pooled = tokens[tokenText];
        if (!pooled)
            pooled = new KvgLawParserToken(std::move(tokenText));
        sequence.push_back(pooled);
    };
    const std::size_t length = std::strlen(text);
    std::size_t i = 0;
    while (i < length) {
        if (sequence.size() >= kKvgLawTextMaxTokens)
            return SyntaxError();
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A number has to begin with a digit. A sign before it is a token of its own and is
        // settled by ResolveOperators.
        if (IsDigit(c)) {
            char* end = nullptr;
            double value = ParseClassicDouble(text + i, &end);
            KvgLawParserNodeHandle& pooled = numbers[value];
            if (!pooled)
                pooled = new KvgLawParserDoubleConstant(value);
            sequence.push_back(pooled);
            // Goes on where the number parser stopped, so decimals and an exponent it accepted
            // belong to the same token.
            i = static_cast<std::size_t>(end - text);
            continue;
        }
        std::size_t j = i + 1;
        if (IsLetter(c) || c == '_') {
            while (j < length && j - i < kMaxTokenLength && IsNameCharacter(static_cast<unsigned char>(text[j])))
                ++j;
            addToken(std::string(text + i, j - i));
            i = j;
            continue;
        }
        // Separators stand alone, so that two closing parentheses are two tokens. Other symbols
        // gather into a run that ends before a name character or a parenthesis.
        if (!IsSeparator(c)) {
            while (j < length && j - i < kMaxTokenLength) {
                const unsigned char d = static_cast<unsigned char>(text[j]);
                if (IsNameCharacter(d) || d == '(' || d == ')')
                    break;
                ++j;
                if (d == ',')
                    break;
            }
        }
        if (j - i == 1) {
            addToken(std::string(1, static_cast<char>(c)));
            i = j;
            continue;
        }
        // A longer run is cut from the left into the longest operator texts.
        while (i < j) {
            // The longest match wins whatever the table order: in a<=-b the run <=- gives <= and
            // then -, although < would match as well.
            const char* best = nullptr;
            std::size_t bestLength = 0;
            for (const auto& op : m_operators) {
                const std::size_t opLength = std::strlen(op->GetText());
                if (opLength > bestLength && opLength <= j - i &&
                    std::strncmp(text + i, op->GetText(), opLength) == 0) {
                    best = op->GetText();
                    bestLength = opLength;
                }
            }
            if (!best) {
                PrintLawMessage("Operateur inconnu\n");
                return kKvgLawRefused;
            }
            // Tested again here because one run can add several tokens before the outer loop
            // repeats its own test.
            if (sequence.size() >= kKvgLawTextMaxTokens)
                return SyntaxError();
            addToken(best);
            i += bestLength;
        }
    }
    return kKvOk;
}

// Reads up to the closing parenthesis of its level, with the cursor shared by all levels so that
// the outer one resumes after it. A lone node is an element as it is; several in a row form an
// unparenthesised group. POW(a+b,2) becomes a group of the token POW and a parenthesised list,
// whose two elements are the group a + b and the number 2.
KvStatus KvgLawParser::GroupArguments(const Nodes& sequence, std::size_t& cursor, std::uint32_t depth,
                                      KvHandleT<KvgLawParserList>& result, bool parenthesised) {
    // Bounds the recursion here and thereby in the later passes, which descend the same nesting.
    if (depth > kKvgLawTextMaxNesting)
        return SyntaxError();
    result = new KvgLawParserList(parenthesised);
    std::vector<KvgLawParserNodeHandle>& elements = result->GetElements();
    KvgLawParserNodeHandle element;
    // Tells a group made here from a parenthesised list that happens to come first. In (a)+b the
    // plus must not be added inside (a), so a new group takes both.
    bool elementIsGroup = false;
    auto finishElement = [&]() {
        // Pushes only what was collected, so the elements never include an empty handle.
        if (element)
            elements.push_back(element);
        element = nullptr;
        elementIsGroup = false;
    };
    while (cursor < sequence.size()) {
        KvgLawParserNodeHandle node = sequence[cursor++];
        if (IsTokenText(node, ")"))
            break;
        if (IsTokenText(node, ",")) {
            finishElement();
            continue;
        }
        if (IsTokenText(node, "(")) {
            KvHandleT<KvgLawParserList> inner;
            KvStatus status = GroupArguments(sequence, cursor, depth + 1, inner, true);
            if (status != kKvOk)
                return status;
            node = inner;
        }
        if (!element) {
            element = node;
        } else if (!elementIsGroup) {
            KvgLawParserList* group = new KvgLawParserList(false);
            KvgLawParserNodeHandle held(group);
            group->GetElements().push_back(element);
            group->GetElements().push_back(node);
            element = held;
            elementIsGroup = true;
        } else {
            static_cast<KvgLawParserList&>(*element).GetElements().push_back(node);
        }
    }
    finishElement();
    return kKvOk;
}

// Looks for a name token directly followed by a parenthesised list and merges the two into a
// function node. An unknown name is noted and the walk goes on, so that further ones are reported
// too; a wrong argument count ends it at once.
KvStatus KvgLawParser::ResolveFunctions(KvgLawParserList& list) {
    std::vector<KvgLawParserNodeHandle>& elements = list.GetElements();
    KvStatus failure = kKvOk;
    // After each call it resolves, the walk starts again from the first element.
    for (bool restart = true; restart;) {
        restart = false;
        for (std::size_t k = 1; k < elements.size(); ++k) {
            const KvgLawParserToken* token = AsToken(elements[k - 1]);
            KvgLawParserList* group = AsList(elements[k]);
            if (!token || !group || !group->IsParenthesised())
                continue;
            if (KvgLawParserFunctionDefinition* definition = FindFunction(token->GetText())) {
                if (group->GetElements().size() != static_cast<std::size_t>(definition->GetArity()))
                    return kKvgLawRefused;
                // Keeps the argument list alive on its own account while its element is erased.
                KvHandleT<KvgLawParserList> arguments(group);
                // This may free the name token, so token must not be used from here on.
                elements[k - 1] = new KvgLawParserFunction(definition, group);
                elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(k));
                if (ResolveFunctions(*arguments) != kKvOk)
                    failure = kKvgLawRefused;
                // Erasing has shifted the elements after k - 1, so the positions are counted anew.
                restart = true;
                break;
            }
            // In a*(b+c) the token before the parenthesis is an operator, not a call.
            if (IsOperatorText(token->GetText()))
                continue;
            PrintLawMessage("ERROR Unknown Function : %s\n", token->GetText().c_str());
            failure = kKvgLawRefused;
            if (ResolveFunctions(*group) != kKvOk) // the calls inside are still resolved and reported
                failure = kKvgLawRefused;
        }
    }
    // Reaches the groups and parentheses that belong to no call. Arguments of resolved calls were
    // handled above, and AsList passes over function nodes.
    for (const KvgLawParserNodeHandle& element : elements)
        if (KvgLawParserList* inner = AsList(element))
            if (ResolveFunctions(*inner) != kKvOk)
                failure = kKvgLawRefused;
    return failure;
}

void KvgLawParser::ResolveConstants(KvgLawParserList& list) {
    for (KvgLawParserNodeHandle& element : list.GetElements()) {
        if (KvgLawParserList* inner = AsList(element)) {
            ResolveConstants(*inner);
        } else if (KvgLawParserFunction* function = AsFunction(element)) {
            ResolveConstants(function->GetArguments());
        } else if (const KvgLawParserToken* token = AsToken(element)) {
            for (const auto& constant : m_constants)
                if (token->GetText() == constant->GetName()) {
                    // Every occurrence gets the same definition node and thereby one law. The
                    // assignment may free the token, so the search has to stop here.
                    element = constant;
                    break;
                }
        }
    }
}

// Reduces each expression group to a single element, the innermost first, by ordering operands and
// operators into postfix form and building a tree from it. For a-b*c the output is a b c * -,
// which becomes a - (b * c).
KvStatus KvgLawParser::ResolveOperators(KvgLawParserList& list) {
    std::vector<KvgLawParserNodeHandle>& elements = list.GetElements();
    for (const KvgLawParserNodeHandle& element : elements) {
        KvgLawParserList* inner = AsList(element);
        if (KvgLawParserFunction* function = AsFunction(element))
            inner = &function->GetArguments();
        if (inner) {
            KvStatus status = ResolveOperators(*inner);
            if (status != kKvOk)
                return status;
        }
    }
    // A parenthesised list holds separate arguments, each already reduced by the loop above, so
    // its elements must not be joined. A single element has no operator to resolve.
    if (list.IsParenthesised() || elements.size() < 2)
        return kKvOk;
    Nodes output;
    std::vector<KvgLawParserOperatorDefinition*> stack;
    // True at the start and after each binary operator; only there can a minus be unary.
    bool operandExpected = true;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        KvgLawParserNodeHandle e = elements[k];
        const KvgLawParserToken* token = AsToken(e);
        if (operandExpected && token) {
            if (KvgLawParserOperatorDefinition* unary = FindOperator(token->GetText(), false)) {
                // A unary minus takes the single element after it, which must be an operand.
                const KvgLawParserToken* next = k + 1 < elements.size() ? AsToken(elements[k + 1]) : nullptr;
                if (k + 1 >= elements.size() || (next && IsOperatorText(next->GetText())))
                    return SyntaxError();
                // Also steps over the operand, which makes the minus bind before any binary
                // operator: -a*b is (-a)*b.
                e = new KvgLawParserUnaryOperator(unary, elements[++k]);
                // The element is now an operand, and clearing the token keeps the minus from being
                // looked up again as binary.
                token = nullptr;
            }
        }
        KvgLawParserOperatorDefinition* binary = token ? FindOperator(token->GetText(), true) : nullptr;
        if (!binary) {
            output.push_back(e);
            operandExpected = false;
            continue;
        }
        while (!stack.empty()) {
            const KvgLawParserOperatorDefinition* top = stack.back();
            // Equal precedence pops for a left-associative operator: in a-b-c the second minus
            // sends the first to the output, giving (a-b)-c.
            const bool pops = (binary->IsLeftAssociative() && binary->GetPrecedence() <= top->GetPrecedence()) ||
                              (binary->IsRightAssociative() && binary->GetPrecedence() < top->GetPrecedence());
            if (!pops)
                break;
            output.emplace_back(stack.back());
            stack.pop_back();
        }
        stack.push_back(binary);
        operandExpected = true;
    }
    while (!stack.empty()) {
        output.emplace_back(stack.back());
        stack.pop_back();
    }
    // The list keeps its place in the tree but now holds the one element that CreateLaw requires.
    elements.clear();
    std::size_t end = output.size();
    elements.push_back(BuildTreeFromPostfix(output, end));
    return kKvOk;
}

// Reads the postfix form from its end, moving the shared index down, so the right operand comes
// before the left. A missing operand gives an empty handle: a+ leaves a on the right and nothing
// on the left, which CreateLaw refuses.
KvgLawParserNodeHandle KvgLawParser::BuildTreeFromPostfix(const Nodes& output, std::size_t& end) {
    if (end == 0)
        return nullptr;
    const KvgLawParserNodeHandle& last = output[--end];
    if (last->GetClassId() != KvgLawParserOperatorDefinition::kClassId)
        return last;
    KvgLawParserNodeHandle right = BuildTreeFromPostfix(output, end);
    KvgLawParserNodeHandle left = BuildTreeFromPostfix(output, end);
    return KvgLawParserNodeHandle(
        new KvgLawParserBinaryOperator(static_cast<KvgLawParserOperatorDefinition*>(last.Get()), left, right));
}

KvStatus KvgLawParser::CreateLaw(const KvgLawParserNodeHandle& node, KvgLawHandle& result, KvgLawList& variables) {
    if (!node)
        return SyntaxError(); // an operator without its operand
    // A node met again answers the law it already has. As equal names share one token, this makes
    // each name one variable that is listed once.
    if (node->GetLaw()) {
        result = node->GetLaw();
        return kKvOk;
    }
    switch (node->GetClassId()) {
    case KvgLawParserList::kClassId: {
        const auto& elements = static_cast<const KvgLawParserList&>(*node).GetElements();
        // Refuses empty parentheses and lists such as (a,b) where a single value is needed.
        if (elements.size() != 1)
            return SyntaxError();
        return CreateLaw(elements[0], result, variables);
    }
    case KvgLawParserDoubleConstant::kClassId:
        node->GetLaw() = new KvgLawDoubleConstant(static_cast<const KvgLawParserDoubleConstant&>(*node).GetValue());
        result = node->GetLaw();
        return kKvOk;
    case KvgLawParserBoolConstant::kClassId:
        node->GetLaw() = new KvgLawBoolConstant(static_cast<const KvgLawParserBoolConstant&>(*node).GetValue());
        result = node->GetLaw();
        return kKvOk;
    case KvgLawParserConstantDefinition::kClassId: {
        KvgLawParserNodeHandle constant(&static_cast<const KvgLawParserConstantDefinition&>(*node).GetConstant());
        if (constant->GetClassId() != KvgLawParserBoolConstant::kClassId &&
            constant->GetClassId() != KvgLawParserDoubleConstant::kClassId)
            return kKvgLawRefused;
        // Stores the law straight into the definition node, so later uses of the constant take the
        // early return above.
        KvStatus status = CreateLaw(constant, node->GetLaw(), variables);
        result = node->GetLaw();
        return status;
    }
    case KvgLawParserToken::kClassId: {
        const std::string& text = static_cast<const KvgLawParserToken&>(*node).GetText();
        // An operator text left over is an operator without its operand (a trailing or doubled minus).
        if (IsOperatorText(text))
            return SyntaxError();
        KvgLawDoubleVariable* variable = new KvgLawDoubleVariable();
        node->GetLaw() = variable;
        variable->SetName(text.c_str());
        // Reached once per name, and operands are visited left to right, so b+a*b lists b and then
        // a.
        variables.Append(node->GetLaw());
        result = node->GetLaw();
        return kKvOk;
    }
    case KvgLawParserFunction::kClassId: {
        const auto& function = static_cast<const KvgLawParserFunction&>(*node);
        const auto& arguments = function.GetArguments().GetElements();
        return CreateCallLaw(function.GetDefinition().GetName(), arguments.data(), arguments.size(), *node, result,
                             variables);
    }
    case KvgLawParserUnaryOperator::kClassId: {
        const auto& unary = static_cast<const KvgLawParserUnaryOperator&>(*node);
        // Unary and binary minus reach the callback under the same name; the number of arguments
        // distinguishes them.
        return CreateCallLaw(unary.GetDefinition().GetText(), &unary.GetOperand(), 1, *node, result, variables);
    }
    case KvgLawParserBinaryOperator::kClassId: {
        const auto& binary = static_cast<const KvgLawParserBinaryOperator&>(*node);
        const KvgLawParserNodeHandle operands[2] = {binary.GetOperand(0), binary.GetOperand(1)};
        return CreateCallLaw(binary.GetDefinition().GetText(), operands, 2, *node, result, variables);
    }
    default:
        return kKvgLawRefused;
    }
}

// Creates the operand laws first, lets the callback choose a law by name and arguments, then
// checks count and kinds before handing the operands over. After a failure the result may still
// hold a law without operands, so it may be used only after kKvOk.
KvStatus KvgLawParser::CreateCallLaw(const char* name, const KvgLawParserNodeHandle* operands, std::size_t count,
                                     KvgLawParserExpression& node, KvgLawHandle& result, KvgLawList& variables) {
    KvgLawList arguments;
    std::vector<KvgLawValueKind> kinds;
    for (std::size_t i = 0; i < count; ++i) {
        KvgLawHandle law;
        KvStatus status = CreateLaw(operands[i], law, variables);
        if (status != kKvOk)
            return status;
        // The list and the kinds grow together, so entry i of both describes the same argument.
        arguments.Append(law);
        kinds.push_back(law->GetValueKind());
    }
    bool operandsSet = false, eitherOrder = false;
    KvStatus status = m_callback(name, arguments, result, operandsSet, eitherOrder);
    if (status != kKvOk) {
        PrintLawMessage("%s function : Error in law creation\n", name);
        return status;
    }
    if (!result) {
        PrintLawMessage("%s function : Can not create law\n", name);
        return kKvgLawRefused;
    }
    // The callback has already given the law its operands, so the checks and SetOperands are
    // skipped.
    if (operandsSet) {
        node.GetLaw() = result;
        return kKvOk;
    }
    const std::uint32_t n = result->GetOperandCount();
    if (n != count) {
        PrintLawMessage("%s function : bad number of arguments %d expected instead of %d\n", name, static_cast<int>(n),
                        static_cast<int>(count));
        return kKvgLawRefused;
    }
    // Ends before the kinds are read, as there is nothing to compare or set.
    if (n == 0) {
        node.GetLaw() = result;
        return kKvOk;
    }
    const KvgLawValueKind* expected = result->GetOperandKinds();
    // In fixed order argument i must have kind i. Otherwise two expected kinds A, B also accept B,
    // A; the arguments are passed on as written, not reordered.
    if (!eitherOrder) {
        for (std::size_t i = 0; i < count; ++i)
            if (kinds[i] != expected[i]) {
                PrintLawMessage("%s function : bad type for argument %d\n", name, static_cast<int>(i + 1));
                return kKvgLawRefused;
            }
    } else if (count != 2 || n != 2 ||
               !((kinds[0] == expected[0] && kinds[1] == expected[1]) ||
                 (kinds[0] == expected[1] && kinds[1] == expected[0]))) {
        PrintLawMessage("%s function : bad type for argument \n", name);
        return kKvgLawRefused;
    }
    status = result->SetOperands(arguments);
    if (status != kKvOk)
        return status;
    // Kept in the node only after everything has succeeded, so a half-made law is never reused.
    node.GetLaw() = result;
    return kKvOk;
}
