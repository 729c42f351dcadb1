// Test helper: the font families loaded with the vector-font engine drawing every character as a box.
#pragma once

struct KvFontHandle;

// Clears and loads the families in boxes mode (a character 0.6 P wide and 0.7 P tall) and finds "Selvane Pro" at the
// size; false when it is not found.
bool LoadBoxFont(KvFontHandle& font, int size = 10);
