/*
 * Keeps one process-wide, owned font name and passes each new one on to the font manager.
 */
#include "KvKernel/step30/KvSymbolFontName.h"

#include "KvKernel/base/KvString.h"
#include "fonts/KvFontManager.h"

namespace {
KvString* g_symbolFontName = nullptr;
}

void SetSymbolFontName(KvString* name) {
    KvString* previous = g_symbolFontName;
    g_symbolFontName = name;
    // Setting the current holder again must not free it.
    if (previous != name)
        delete previous;
    if (name)
        KvFontManager::SetSymbolFontName(*name);
}

const KvString* GetSymbolFontName() {
    return g_symbolFontName;
}
