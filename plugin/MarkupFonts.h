// The markup fonts set up for each import: the symbol font, the families of the system language, the default.
#pragma once

struct KvGlobalsFontServices;

// Sets the fonts up for the running import (once: the symbol font "Selvane CAD", the engine's families, the default
// family "Selvane Pro") and makes a given family name (UTF-8) the default when it differs from the last one given.
// Answers 0.
int InitMarkupFonts(const char* utf8FamilyName);

// The font services of an import's globals reader: those of the font manager, except that the file's default font
// goes through InitMarkupFonts.
const KvGlobalsFontServices& MarkupFontServices();

// The end of an import: clears what InitMarkupFonts set up (the families and the remembered name), so that the
// next import sets it up again, and frees the triangulator's pools that the import's faces shared.
void ImportCleanup();
