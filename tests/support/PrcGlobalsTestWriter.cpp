#include "support/PrcGlobalsTestWriter.h"

#include <cmath>

namespace {

// A 0-based index (-1: none) as the records store it: plus 1.
std::uint32_t Stored(std::int32_t index) {
    return static_cast<std::uint32_t>(index + 1);
}

} // namespace

void WritePrcBaseRecord(PrcTestWriter& w, bool identifiers, std::uint32_t uniqueId, const std::string& name) {
    w.WriteUnsignedInteger(0);
    w.WriteName(name);
    if (!identifiers)
        return;
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(uniqueId);
}

void WriteGenericMaterialEntry(PrcTestWriter& w, std::array<std::int32_t, 4> colours, double shininess,
                               std::uint32_t uniqueId) {
    w.WriteUnsignedInteger(702);
    WritePrcBaseRecord(w, true, uniqueId, "Material");
    for (std::int32_t colour : colours)
        w.WriteUnsignedInteger(Stored(colour));
    w.WriteDouble(shininess);
    for (int i = 0; i < 4; ++i)
        w.WriteDouble(1.0);
}

void WriteTextureApplicationEntry(PrcTestWriter& w, std::int32_t generic, std::int32_t definition, std::int32_t next,
                                  std::int32_t uv, std::uint32_t uniqueId) {
    w.WriteUnsignedInteger(711);
    WritePrcBaseRecord(w, true, uniqueId, "Texture");
    w.WriteUnsignedInteger(Stored(generic));
    w.WriteUnsignedInteger(Stored(definition));
    w.WriteUnsignedInteger(Stored(next));
    w.WriteUnsignedInteger(Stored(uv));
}

void WriteLinePatternEntry(PrcTestWriter& w, const std::vector<double>& lengths, std::uint32_t uniqueId) {
    w.WriteUnsignedInteger(721);
    WritePrcBaseRecord(w, true, uniqueId, "Pattern");
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(lengths.size()));
    for (double length : lengths)
        w.WriteDouble(length);
    w.WriteDouble(0.0);
    w.WriteBoolean(false);
}

void WriteLineStyleEntry(PrcTestWriter& w, const PrcTestLineStyle& s) {
    w.WriteUnsignedInteger(701);
    WritePrcBaseRecord(w, true, s.uniqueId, "Style");
    w.WriteDouble(s.width);
    w.WriteBoolean(s.vPicture);
    w.WriteUnsignedInteger(Stored(s.pattern));
    w.WriteBoolean(s.material);
    w.WriteUnsignedInteger(Stored(s.colour));
    w.WriteBoolean(false); // no transparency
    for (int i = 0; i < 3; ++i)
        w.WriteBoolean(false);
}

void WritePictureRecord(PrcTestWriter& w, std::int32_t prcFormat, std::uint32_t fileIndex, std::uint32_t width,
                        std::uint32_t height) {
    WritePrcBaseRecord(w, false);
    w.WriteInteger(prcFormat);
    w.WriteUnsignedInteger(fileIndex);
    w.WriteUnsignedInteger(width);
    w.WriteUnsignedInteger(height);
}

void WriteTextureDefinitionRecord(PrcTestWriter& w, const PrcTestTextureDefinition& d) {
    WritePrcBaseRecord(w, true, d.uniqueId);
    w.WriteUnsignedInteger(Stored(d.picture));
    w.WriteCharacter(d.dimension);
    w.WriteInteger(0); // mapping kind 0
    w.WriteUnsignedInteger(1);
    w.WriteUnsignedInteger(1);
    w.WriteDouble(0.5);
    w.WriteUnsignedInteger(1);
    w.WriteCharacter(d.component);
    w.WriteInteger(d.function);
    if (d.function == 3)
        for (int i = 0; i < 4; ++i)
            w.WriteDouble(0.25);
    w.WriteInteger(d.sourceRgb);
    if (d.sourceRgb > 0 && d.sourceRgb <= 11)
        w.WriteInteger(d.destinationRgb);
    w.WriteInteger(d.sourceAlpha);
    if (d.sourceAlpha > 0 && d.sourceAlpha <= 11)
        w.WriteInteger(d.destinationAlpha);
    w.WriteCharacter(0);
    w.WriteInteger(1);
    if (d.dimension > 1)
        w.WriteInteger(1);
    if (d.dimension > 2)
        w.WriteInteger(d.wrappingR);
    w.WriteBoolean(d.matrixBehaviour >= 0);
    if (d.matrixBehaviour < 0)
        return;
    w.WriteUnsignedInteger(713);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteBoolean(true); // 2D
    w.WriteCharacter(static_cast<std::uint8_t>(d.matrixBehaviour));
    if (d.matrixBehaviour & 0x01) {
        w.WriteDouble(0.5);
        w.WriteDouble(0.25);
    }
    if (d.matrixBehaviour & 0x20) {
        for (double v : {1.0, 0.0, 0.0, 1.0})
            w.WriteDouble(v);
    } else if (d.matrixBehaviour & 0x02) {
        w.WriteDouble(std::cos(-M_PI / 6));
        w.WriteDouble(std::sin(-M_PI / 6));
    }
    if (d.matrixBehaviour & 0x08)
        w.WriteDouble(d.uniformScale);
}

void WriteDottingEntry(PrcTestWriter& w, double pitch, bool zigzag, std::int32_t colour, std::int32_t next,
                       std::uint32_t uniqueId) {
    w.WriteUnsignedInteger(723);
    WritePrcBaseRecord(w, true, uniqueId, "Dots");
    w.WriteUnsignedInteger(Stored(next));
    w.WriteDouble(pitch);
    w.WriteBoolean(zigzag);
    w.WriteInteger(colour);
}

void WriteSolidEntry(PrcTestWriter& w, bool material, std::int32_t index, std::int32_t next, std::uint32_t uniqueId) {
    w.WriteUnsignedInteger(725);
    WritePrcBaseRecord(w, true, uniqueId, "Solid");
    w.WriteUnsignedInteger(Stored(next));
    w.WriteBoolean(material);
    w.WriteUnsignedInteger(Stored(index));
}

void WriteHatchingEntry(PrcTestWriter& w, const std::vector<PrcTestHatchingLine>& lines, std::int32_t next,
                        std::uint32_t uniqueId) {
    w.WriteUnsignedInteger(724);
    WritePrcBaseRecord(w, true, uniqueId, "Hatching");
    w.WriteUnsignedInteger(Stored(next));
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(lines.size()));
    for (const PrcTestHatchingLine& line : lines) {
        for (double v : {line.first[0], line.first[1], line.second[0], line.second[1], line.angle})
            w.WriteDouble(v);
        w.WriteUnsignedInteger(line.styleReference);
    }
}

void WritePrcGlobalsContent(PrcTestWriter& w, const PrcTestGlobals& g, bool section) {
    if (section) {
        w.WriteUnsignedInteger(static_cast<std::uint32_t>(g.referenced.size()));
        for (const auto& id : g.referenced)
            for (std::uint32_t word : id)
                w.WriteUnsignedInteger(word);
    }
    w.WriteDouble(g.ratio);
    w.WriteDouble(g.angle);
    if (section) {
        if (g.defaultFont.empty())
            w.WriteNullString();
        else
            w.WriteString(g.defaultFont);
        w.WriteUnsignedInteger(static_cast<std::uint32_t>(g.families.size()));
        for (const PrcTestGlobals::Family& family : g.families) {
            w.WriteString(family.name);
            w.WriteUnsignedInteger(family.charset);
            w.WriteUnsignedInteger(static_cast<std::uint32_t>(family.fonts.size()));
            for (const PrcTestGlobals::Font& font : family.fonts) {
                w.WriteUnsignedInteger(font.size);
                w.WriteCharacter(font.attributes);
            }
        }
    }
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(g.colours.size()));
    for (const auto& colour : g.colours)
        for (double channel : colour)
            w.WriteDouble(channel);
    WriteRecords(w, g.pictures);
    WriteRecords(w, g.definitions);
    WriteRecords(w, g.materials);
    WriteRecords(w, g.linePatterns);
    WriteRecords(w, g.lineStyles);
    WriteRecords(w, g.fillPatterns);
    WriteRecords(w, g.coordinateSystems);
}
