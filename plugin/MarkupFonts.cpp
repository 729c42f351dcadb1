#include "plugin/MarkupFonts.h"

int InitMarkupFonts(const char*) { return 0; }

void ImportCleanup() {}
