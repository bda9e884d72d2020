// Unit CommonQuickControls2: TQuickScrollBox, a container whose content two slider scrollers
// scroll. The scrollers are owned by the box but are children of the box's parent, laid over
// its bottom and right edges, shown only while the content is larger than the box.
#pragma once

#include "controls/NumB.h"

namespace pixtone {

class TQuickScrollBox : public TQuickBorderedControl {
public:
    explicit TQuickScrollBox(TComponent* AOwner);
    ~TQuickScrollBox() override;

    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TNumBar* HScroller() const { return FHScroller; }
    TNumBar* VScroller() const { return FVScroller; }
    // The children's offset. A write at run time moves the content there at once (through the
    // scroller, clamped to its range, when there is one).
    int HPos() const { return FHPos; }
    void SetHPos(int Value);
    int VPos() const { return FVPos; }
    void SetVPos(int Value);
    // The content size; negative: no scroller for that axis.
    int HMax() const { return FHMax; }
    void SetHMax(int Value);
    int VMax() const { return FVMax; }
    void SetVMax(int Value);
    // Thickness of the scrollers and length of their arrow buttons; used at the next layout.
    int ScrollerSize = 17;
    TColor ScrollerColor() const { return FScrollerColor; }
    // For scrollers made from now on.
    void SetScrollerColor(TColor Value);

    // A drag of both scrollers at once from a point in Sender's client coordinates.
    void BeginDragScroll(TControl* Sender, int X, int Y);
    void UpdateScrollers();

protected:
    void Paint() override;

private:
    TNumBar* CreateScroller();
    void SetScrollerMax(TNumBar*& Scroller, int AMax);
    void ScrollerChange(TObject* Sender);
    void ScrollerSetKnobWidth(TObject* Sender, int& KnobWidth);
    // Moves the children to the offsets (H, V).
    void ScrollContentTo(int H, int V);

    TNumBar* FHScroller = nullptr;
    TNumBar* FVScroller = nullptr;
    int FHPos = 0;
    int FVPos = 0;
    int FHMax = -1;
    int FVMax = -1;
    TColor FScrollerColor = 0;
};

}  // namespace pixtone
