#pragma once
// The glyphs of the viewer's buttons "Back...", "Print" and "Open...", drawn by
// the program itself.

#include <windows.h>

#include "winui/handles.h"

namespace pictavia {

enum class ViewerGlyph { Back, Print, Open };

// The colour that marks each glyph (the arrow, the printer, the folder).
COLORREF ViewerGlyphColor(ViewerGlyph glyph);

// A side x side icon.
winui::IconHandle MakeViewerGlyph(ViewerGlyph glyph, int side);

}  // namespace pictavia
