// TDIBmpList: a non-visual component owning one glyph strip, so several controls share one image.
#pragma once

#include "bitmap/DIBmp.h"
#include "platform/vcl/Classes.h"

namespace pixtone {

class TDIBmpList : public TComponent {
public:
    explicit TDIBmpList(TComponent* AOwner);
    ~TDIBmpList() override;

    // The owned strip; setting assigns into it, never replaces it.
    TDIBmp* Glyph() const { return FGlyph; }
    void SetGlyph(TDIBmp* Value) { FGlyph->Assign(Value); }
    // Cell width and height of the strip; an emptied strip keeps the last values.
    int DefaultWidth() const { return FDefaultWidth; }
    void SetDefaultWidth(int Value) { FDefaultWidth = Value; }
    int DefaultHeight() const { return FDefaultHeight; }
    void SetDefaultHeight(int Value) { FDefaultHeight = Value; }

private:
    void GlyphChanged(TObject* Sender);

    TDIBmp* FGlyph;
    int FDefaultWidth = 0;
    int FDefaultHeight = 0;
};

}  // namespace pixtone
