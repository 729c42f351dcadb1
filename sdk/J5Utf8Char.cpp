#include "sdk/J5Utf8Char.h"

int EncodeUtf8Char(std::uint32_t value, std::uint8_t* out) {
    if (value < 0x80) {
        out[0] = static_cast<std::uint8_t>(value);
        return 1;
    }
    int followers;
    std::uint8_t lead;
    if (value < 0x800) {
        followers = 1;
        lead = 0xC0;
    } else if (value < 0x10000) {
        followers = 2;
        lead = 0xE0;
    } else if (value < 0x200000) {
        followers = 3;
        lead = 0xF0;
    } else if (value < 0x4000000) {
        followers = 4;
        lead = 0xF8;
    } else {
        followers = 5;
        lead = 0xFC;
    }
    for (int i = followers; i > 0; --i) {
        out[i] = static_cast<std::uint8_t>(0x80 | (value & 0x3F));
        value >>= 6;
    }
    out[0] = static_cast<std::uint8_t>(lead | value);
    return followers + 1;
}

int Utf8FollowerCount(std::uint8_t lead) {
    if (lead < 0x80)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    if (lead < 0xFE)
        return 5;
    return -1;
}

std::uint32_t Utf8LeadPayload(std::uint8_t lead) {
    switch (Utf8FollowerCount(lead)) {
    case 0:
        return lead;
    case 1:
        return lead & 0x1Fu;
    case 2:
        return lead & 0x0Fu;
    case 3:
        return lead & 0x07u;
    case 4:
        return lead & 0x03u;
    case 5:
        return lead & 0x01u;
    default:
        return lead;
    }
}

std::uint32_t DecodeUtf8Char(const char* text, const char** next) {
    const auto lead = static_cast<std::uint8_t>(*text++);
    std::uint32_t value = Utf8LeadPayload(lead);
    for (int i = Utf8FollowerCount(lead); i > 0 && *text; --i)
        value = value << 6 | (static_cast<std::uint8_t>(*text++) & 0x3Fu);
    *next = text;
    return value;
}
