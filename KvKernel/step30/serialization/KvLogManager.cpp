/*
 * Keeps one row of counters per kind of entity and prints the rows as a bordered text table
 * through the report table. Counts come in through the Add methods, which ignore kinds out of
 * range, and they only ever add up: nothing here resets a row. PrintTable reads the rows without
 * changing them, and builds its lines from padded cells whose widths follow the catalogue's titles
 * and labels. The summary and details headings are separate calls, and they print even when the
 * silent flag is set, since only PrintTable tests it.
 */
#include "KvKernel/step30/serialization/KvLogManager.h"

#include "KvKernel/base/KvMessages.h"
#include "KvKernel/base/KvReport.h"
#include "platform/win/WideFormat.h"

#include <algorithm>
#include <string>

namespace {

// The position in the table is the kind's number, so entries must not be moved or left out. For a
// null key, Label returns the text without asking the catalogue.
struct KindLabel {
    const char16_t* key; // null: no catalogue entry
    const char16_t* text;
};

// Labels of the kinds (and of the sub-kinds of the detail lines). Kinds 13 to 22 continue the keys of 0 to 9.
const KindLabel kKindLabels[KvLogManager::kKinds] = {
    {u"STEP:2200", u"Solid"},
    {u"STEP:2201", u"Open shell"},
    {u"STEP:2202", u"Surface"},
    {u"STEP:2203", u"Faceted solid"},
    {u"STEP:2204", u"Faceted surface"},
    {u"STEP:2205", u"Curve"},
    {u"STEP:2206", u"Point"},
    {u"STEP:2207", u"Coordinate system"},
    {u"STEP:2208", u"Plane"},
    {u"STEP:2209", u"3D Note"},
    {nullptr, u""},
    {nullptr, u""},
    {nullptr, u""},
    {u"STEP:2213", u"Note"},
    {u"STEP:2214", u"Dimension"},
    {u"STEP:2215", u"Circle center"},
    {u"STEP:2216", u"Measurement point"},
    {u"STEP:2217", u"Locator"},
    {u"STEP:2218", u"Reference"},
    {u"STEP:2219", u"Welding"},
    {u"STEP:2220", u"Fastener"},
    {u"STEP:2221", u"Roughness"},
    {u"STEP:2222", u"Tolerance"},
};

// The narrowest count cell; a cell is widened to hold its column's title with a space on each side.
constexpr std::size_t kCountWidth = 9;

// "FAIL" needs only 6 and gets the minimum of 9, while "TO BE PROCESSED" with 15 characters gets
// 17.
std::size_t CountWidth(const std::u16string& title) {
    return std::max(kCountWidth, title.size() + 2);
}

enum class Align { Left, Centre, Right };

// A cell padded with spaces to its width, with "|" borders on the sides asked for; right-aligned text keeps one
// space at its right, centred text puts the odd space on the right. A text longer than its cell is whole, bare.
std::u16string Cell(const std::u16string& text, std::size_t width, Align align, bool left, bool right) {
    if (text.size() > width)
        return text;
    // In a cell of width 9, "42" right-aligned gets six spaces before it and one after, and "FAIL"
    // centred gets two before and three after.
    const std::size_t room = width - text.size();
    std::u16string out;
    if (left)
        out += u'|';
    switch (align) {
    case Align::Left:
        out += text + std::u16string(room, u' ');
        break;
    case Align::Centre:
        out += std::u16string(room / 2, u' ') + text + std::u16string(room - room / 2, u' ');
        break;
    case Align::Right:
        // room is unsigned, so room - 1 would wrap to a huge length when the text fills the cell
        // exactly.
        if (room == 0)
            out += text;
        else
            out += std::u16string(room - 1, u' ') + text + u' ';
        break;
    }
    if (right)
        out += u'|';
    return out;
}

std::u16string Number(std::uint32_t value) {
    char16_t text[16];
    // Sixteen units are enough for the longest int with its sign and the terminator, twelve in
    // all.
    WideFormat(text, 16, u"%d", static_cast<int>(value));
    return text;
}

void Print(const std::u16string& line) {
    // The line goes in as an argument and not as the format, so a percent sign in a label is
    // printed as it is.
    GetReportTable().printMessage(u"%s", line.c_str());
}

// Does not check kind; callers pass loop indices below kKinds.
std::u16string Label(int kind) {
    const KindLabel& label = kKindLabels[kind];
    return label.key ? GetMessageText(label.key, label.text) : label.text;
}

} // namespace

// The empty initializer of m_rows sets every counter to zero; without it the first additions would
// start from indeterminate values.
KvLogManager::KvLogManager() noexcept : m_rows(), m_silent(0) {}

KvLogManager::~KvLogManager() = default;

void KvLogManager::PrintSummaryHeader() {
    const char16_t* rule =
        GetMessageFormat(u"STEP:2012", u"-------------------------------------------------------------------\n");
    Print(u"\n");
    GetReportTable().printMessage(rule);
    const char16_t* title = GetMessageText(u"STEP:2070", u"Summary");
    // The title is padded to 17 characters, so the dashes after it start in the same column for
    // shorter titles: "Summary" gets ten spaces.
    GetReportTable().printMessage(
        GetMessageFormat(u"STEP:2010", u"---------- %-17s --------------------------------------\n"), title);
    GetReportTable().printMessage(rule);
    Print(u"\n");
}

void KvLogManager::PrintDetailsHeader() {
    Print(u"\n");
    GetReportTable().printMessage(GetMessageFormat(u"STEP:2071", u"Details:\n"));
}

void KvLogManager::PrintTable() {
    if (m_silent)
        return;
    GetReportTable().printMessage(GetMessageFormat(u"STEP:2072", u"Standard:\n"));

    const std::u16string typeTitle = GetMessageText(u"STEP:2087", u"TYPE");
    const std::u16string processedTitle = GetMessageText(u"STEP:2084", u"TO BE PROCESSED");
    const std::u16string createdTitle = GetMessageText(u"STEP:2086", u"CREATED");
    const std::u16string failTitle = GetMessageText(u"STEP:2085", u"FAIL");
    const std::u16string totalTitle = GetMessageText(u"STEP:2083", u"TOTAL");

    std::u16string labels[kKinds];
    std::size_t typeWidth = 0;
    // Labels of all kinds are measured, including those that will not be printed, so the column
    // width does not depend on which rows have counts.
    for (int kind = 0; kind < kKinds; ++kind) {
        labels[kind] = Label(kind);
        typeWidth = std::max(typeWidth, labels[kind].size());
    }
    for (const std::u16string* title : {&typeTitle, &processedTitle, &createdTitle, &failTitle, &totalTitle})
        typeWidth = std::max(typeWidth, title->size());
    // Room for the detail count of a detailed row.
    typeWidth += 2;

    const std::size_t processedWidth = CountWidth(processedTitle);
    const std::size_t failWidth = CountWidth(failTitle);
    const std::size_t madeWidth = CountWidth(createdTitle);
    // Failed comes before made in the printed line, the reverse of their order in the row, so
    // arguments must be passed in the printed order.
    auto line = [&](const std::u16string& count, const std::u16string& type, const std::u16string& fail,
                    const std::u16string& made, Align countAlign) {
        Print(Cell(count, processedWidth, countAlign, true, true) + Cell(type, typeWidth, Align::Left, false, true) +
              Cell(fail, failWidth, countAlign, false, true) + Cell(made, madeWidth, countAlign, false, true) + u"\n");
    };

    Print(Cell(processedTitle, processedWidth, Align::Centre, true, true) +
          Cell(typeTitle, typeWidth, Align::Centre, false, true) +
          Cell(failTitle, failWidth, Align::Centre, false, true) +
          Cell(createdTitle, madeWidth, Align::Centre, false, true) + u"\n");

    std::uint32_t totalToProcess = 0;
    std::uint32_t totalFailed = 0;
    std::uint32_t totalMade = 0;
    for (int kind = 0; kind < kKinds; ++kind) {
        const std::uint32_t* row = m_rows[kind];
        // A kind with nothing to process is left out altogether: its made and failed counts are
        // not printed and do not enter the totals.
        if (row[kToProcess] == 0)
            continue;
        std::u16string type = labels[kind];
        if (row[kDetailedFlag] & 0xFF) {
            char16_t detail[32];
            WideFormat(detail, 32, u" [%d]", static_cast<int>(row[kDetailToProcess]));
            type += detail;
        }
        line(Number(row[kToProcess]), type, Number(row[kFailed]), Number(row[kMade]), Align::Right);
        totalToProcess += row[kToProcess];
        totalFailed += row[kFailed];
        totalMade += row[kMade];

        // Counts the sub-kinds with a non-zero first detail counter. Detail lines appear only from
        // two upwards, and a sub-kind that has only its second counter set gets no line.
        int subKinds = 0;
        for (int sub = 0; sub < kKinds; ++sub)
            subKinds += row[kFirstDetail + sub] != 0 ? 1 : 0;
        if (subKinds > 1) {
            for (int sub = 0; sub < kKinds; ++sub) {
                if (row[kFirstDetail + sub] == 0)
                    continue;
                // The second detail counter is printed under the failed title and the first under
                // the created title. The empty text leaves the count cell blank but bordered.
                line(u"", labels[sub], Number(row[kSecondDetail + sub]), Number(row[kFirstDetail + sub]), Align::Right);
            }
            Print(u"\n");
        }
    }
    line(Number(totalToProcess), totalTitle, Number(totalFailed), Number(totalMade), Align::Right);
}

void KvLogManager::AddCount(std::int32_t kind, std::int32_t column, std::uint32_t n) {
    // The column limit keeps callers away from the detail counters and the flag, which lie in the
    // same row after the first three words.
    if (!IsKind(kind) || column < kToProcess || column > kFailed)
        return;
    m_rows[kind][column] += n;
}

void KvLogManager::AddToProcess(std::int32_t kind, std::uint32_t n, std::int32_t detail) {
    if (!IsKind(kind))
        return;
    m_rows[kind][kToProcess] += n;
    // A detail of 0 also marks the row, which then prints " [0]"; only -1 leaves it unmarked.
    // Calls with details 2 and 3 add up to " [5]".
    if (detail != -1) {
        m_rows[kind][kDetailToProcess] += static_cast<std::uint32_t>(detail);
        m_rows[kind][kDetailedFlag] = 1;
    }
}

void KvLogManager::AddDetail(std::int32_t subKind, std::int32_t kind, std::uint32_t n, std::int32_t m) {
    if (!IsKind(kind) || !IsKind(subKind))
        return;
    // kind selects the row and subKind the word in it: sub-kind 5 uses words 8 and 31. The highest
    // sub-kind, 22, reaches words 25 and 48, so the two blocks never overlap and stay clear of the
    // flag at 49.
    m_rows[kind][kFirstDetail + subKind] += n;
    if (m != -1)
        m_rows[kind][kSecondDetail + subKind] += static_cast<std::uint32_t>(m);
}

void KvLogManager::AddFailed(std::int32_t kind, std::uint32_t n) {
    if (IsKind(kind))
        m_rows[kind][kFailed] += n;
}

// Accepts any word of the row from 0 to 50, not just the three columns of AddCount. Out-of-range
// arguments give 0, which looks the same as a counter that is still zero.
std::uint32_t KvLogManager::GetCounter(std::int32_t kind, std::int32_t column) const {
    return IsKind(kind) && column >= 0 && column < kRowWords ? m_rows[kind][column] : 0;
}

bool KvLogManager::IsDetailed(std::int32_t kind) const {
    return IsKind(kind) && (m_rows[kind][kDetailedFlag] & 0xFF);
}
