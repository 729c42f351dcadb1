// The process-wide vector-font table of the markup text: its creation, destruction and symbol-font name.
#pragma once

#include "KvKernel/base/KvString.h"

// The font table lives from Create to Destroy; the session builds it with itself and destroys it at unload.
class KvFontManager {
public:
    // Builds the table (no families yet; symbol font "OVK SYMBOLS") and stores it in the global. A second call
    // replaces the first table.
    static void Create();
    // Destroys the table and clears the global; nothing without a table.
    static void Destroy();
    // Replaces the table's symbol-font name (the table keeps its own reference); nothing without a table.
    static void SetSymbolFontName(const KvString& name);

    // The table, or null outside Create and Destroy.
    static KvFontManager* GetInstance();
    const KvString& GetSymbolFontName() const { return m_symbolFontName; }

private:
    KvFontManager();

    KvString m_symbolFontName;
};
