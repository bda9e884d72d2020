#include "controls/BmpLists.h"

namespace pixtone {

TDIBmpList::TDIBmpList(TComponent* AOwner) : TComponent(AOwner), FGlyph(new TDIBmp) {
    FGlyph->OnChange = TNotifyEvent(this, &TDIBmpList::GlyphChanged);
}

TDIBmpList::~TDIBmpList() { FreeAndNil(FGlyph); }

void TDIBmpList::GlyphChanged(TObject*) {
    if (FGlyph->Empty()) return;
    FDefaultWidth = FGlyph->CellWidth();
    FDefaultHeight = FGlyph->Height();
}

}  // namespace pixtone
