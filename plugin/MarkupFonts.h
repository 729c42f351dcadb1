// The markup fonts set up for each import: the symbol font, the families of the system language, the default.
#pragma once

// Sets the fonts up for the running import (once) and makes a given family name the default. Answers 0.
int InitMarkupFonts(const char* utf8FamilyName);

// The end of an import: clears what InitMarkupFonts set up, so that the next import sets it up again.
void ImportCleanup();
