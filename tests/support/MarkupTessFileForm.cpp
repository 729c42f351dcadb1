/*
 * Collects the fields of a markup tessellation and writes them out one by one through
 * PrcTestWriter, in the order a reader takes them back.
 */
#include "support/MarkupTessFileForm.h"

MarkupTessEntity MakeMarkupTessEntity(std::vector<double> floats, std::vector<MarkupTessWord> words, std::int64_t count,
                                      std::vector<std::string> texts, std::int64_t textCount) {
    MarkupTessEntity e;
    e.floats = std::move(floats);
    e.words = std::move(words);
    e.count = count;
    e.texts = std::move(texts);
    e.textCount = textCount;
    return e;
}

void WriteMarkupTessEntity(PrcTestWriter& w, const MarkupTessEntity& e, bool withType) {
    if (withType)
        w.WriteUnsignedInteger(176);
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(std::uint32_t(e.floats.size()));
    for (double f : e.floats)
        w.WriteDouble(f);
    // A negative count stands for the real number of words; zero or more is written as given, so
    // an entity can announce 5 words and carry 2. The text count below works the same way.
    w.WriteUnsignedInteger(std::uint32_t(e.count < 0 ? e.words.size() : e.count));
    for (const MarkupTessWord& word : e.words) {
        // The flag selects the encoding alone: 0xFFFFFFFF goes out as -1 when integer is set.
        if (word.integer)
            w.WriteInteger(std::int32_t(word.value));
        else
            w.WriteUnsignedInteger(word.value);
    }
    w.WriteUnsignedInteger(std::uint32_t(e.textCount < 0 ? e.texts.size() : e.textCount));
    for (const std::string& t : e.texts)
        w.WriteString(t);
    w.WriteString("label");
    w.WriteCharacter(0x18);
}
