// The file form of a markup tessellation (PRC type 176), written by the test-only PRC writer: floats, code words
// (each an UnsignedInteger, or an Integer where the reader takes one), texts, the label "label" and behaviour 0x18.
#pragma once

#include "support/PrcTestWriter.h"

#include <cstdint>
#include <string>
#include <vector>

struct MarkupTessWord {
    std::uint32_t value;
    bool integer = false;
};

struct MarkupTessEntity {
    std::vector<double> floats;
    std::vector<MarkupTessWord> words;
    std::int64_t count = -1; // N as written; -1: the number of words
    std::vector<std::string> texts;
    std::int64_t textCount = -1;
};

MarkupTessEntity MakeMarkupTessEntity(std::vector<double> floats, std::vector<MarkupTessWord> words,
                                      std::int64_t count = -1, std::vector<std::string> texts = {},
                                      std::int64_t textCount = -1);

// The entity, after its type code when asked.
void WriteMarkupTessEntity(PrcTestWriter& w, const MarkupTessEntity& e, bool withType);
