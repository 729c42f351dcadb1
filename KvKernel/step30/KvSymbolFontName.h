// The process-wide name of the font that draws markup symbols.
#pragma once

class KvString;

// Takes the holder over (null clears the name): the previous holder is freed and its string released; a name is
// also handed to the font manager, which keeps its own reference.
void SetSymbolFontName(KvString* name);

// The current holder, or null.
const KvString* GetSymbolFontName();
