#include "controls/CommonQuickControls2.h"

#include "toolbox/Colors.h"

namespace pixtone {

TQuickScrollBox::TQuickScrollBox(TComponent* AOwner) : TQuickBorderedControl(AOwner) {
    FControlStyle |= csAcceptsControls;
    SetBorderStyle(TQuickBorderStyle::bsDouble);
    FHMax = -1;
    FVMax = -1;
    ScrollerSize = 17;
    FScrollerColor = Color();
}

TQuickScrollBox::~TQuickScrollBox() {
    // The scrollers go first, while the box can still hear of them.
    FreeAndNil(FHScroller);
    FreeAndNil(FVScroller);
}

void TQuickScrollBox::Notification(TComponent* AComponent, TOperation Operation) {
    TQuickBorderedControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    // The box's parent may free the scrollers before the box.
    if (AComponent == FHScroller) FHScroller = nullptr;
    if (AComponent == FVScroller) FVScroller = nullptr;
}

TNumBar* TQuickScrollBox::CreateScroller() {
    auto* S = New<TNumBar>(this);
    S->SetParent(Parent());
    // A system colour is turned into its plain value first: its flag byte is no colour to brighten.
    S->SetColor(static_cast<TColor>(AdjustBrightnessByLuma(static_cast<TColorValue>(ColorToRGB(FScrollerColor)), 192)));
    S->SetArrowsWidth(ScrollerSize);
    S->SetOptions(static_cast<TNumBarOptions>((S->Options() & ~nbHideArrows) | nbNotPressed));
    S->SetSmoothingTime(350);
    S->LineSize = 8;
    S->MoveSpeed = 32;
    S->OnChange = TNotifyEvent(this, &TQuickScrollBox::ScrollerChange);
    S->OnSetKnobWidth = TSetKnobWidth(this, &TQuickScrollBox::ScrollerSetKnobWidth);
    return S;
}

void TQuickScrollBox::SetHMax(int Value) {
    FHMax = Value;
    SetScrollerMax(FHScroller, Value);
}

void TQuickScrollBox::SetVMax(int Value) {
    FVMax = Value;
    SetScrollerMax(FVScroller, Value);
}

void TQuickScrollBox::SetScrollerMax(TNumBar*& Scroller, int AMax) {
    const bool Vertical = &Scroller == &FVScroller;
    if (AMax < 0) {
        if (Scroller) {
            Scroller->SetPositionEx(0, true, false);
            // A glide may still have been on its way when the position already was 0.
            if (Vertical ? FVPos != 0 : FHPos != 0) ScrollContentTo(Vertical ? FHPos : 0, Vertical ? 0 : FVPos);
            TNumBar* Old = Scroller;
            Scroller = nullptr;
            FreeObject(Old);
        }
    } else if (!Scroller) {
        Scroller = CreateScroller();
        Scroller->SetMax(AMax);
        if (Vertical) Scroller->SetOrientation(TTrackBarOrientation::trVertical);
        // Placed where the content already is, without a glide from 0.
        Scroller->SetPositionEx(Vertical ? FVPos : FHPos, true, false);
    } else {
        Scroller->SetMax(AMax);
    }
    UpdateScrollers();
    if (FHScroller) FHScroller->SetLinkedNumBar(FVScroller);
    if (FVScroller) FVScroller->SetLinkedNumBar(FHScroller);
}

void TQuickScrollBox::SetHPos(int Value) {
    if (ComponentState() & csLoading) {
        FHPos = Value;
        if (FHScroller) FHScroller->SetPosition(Value);
        return;
    }
    if (FHScroller)
        FHScroller->SetPositionEx(Value, true, false);
    else
        ScrollContentTo(Value, FVPos);
}

void TQuickScrollBox::SetVPos(int Value) {
    if (ComponentState() & csLoading) {
        FVPos = Value;
        if (FVScroller) FVScroller->SetPosition(Value);
        return;
    }
    if (FVScroller)
        FVScroller->SetPositionEx(Value, true, false);
    else
        ScrollContentTo(FHPos, Value);
}

void TQuickScrollBox::SetScrollerColor(TColor Value) {
    FScrollerColor = Value;
    UpdateScrollers();
}

void TQuickScrollBox::ScrollContentTo(int H, int V) {
    const int OldH = FHPos, OldV = FVPos;
    FHPos = H;
    FVPos = V;
    ScrollBy(static_cast<int>(int64_t(OldH) - H), static_cast<int>(int64_t(OldV) - V));
}

void TQuickScrollBox::ScrollerChange(TObject* Sender) {
    if (Sender == FHScroller && FHScroller)
        ScrollContentTo(FHScroller->GetShownPosition(), FVPos);
    else if (Sender == FVScroller && FVScroller)
        ScrollContentTo(FHPos, FVScroller->GetShownPosition());
}

void TQuickScrollBox::ScrollerSetKnobWidth(TObject* Sender, int& KnobWidth) {
    if (auto* S = dynamic_cast<TNumBar*>(Sender)) KnobWidth = ScrollerKnobLength(S->TrackLength(), S->Max());
}

void TQuickScrollBox::UpdateScrollers() {
    if (!FHScroller && !FVScroller) return;
    const TRect CR = GetClientRect();
    const TScrollBoxGeometry G{Left(),
                               Top(),
                               Width(),
                               Height(),
                               CR.Width(),
                               CR.Height(),
                               GetQuickBorderWidth(),
                               ScrollerSize,
                               FHScroller ? FHMax : -1,
                               FVScroller ? FVMax : -1,
                               Visible()};
    const TScrollBoxLayout L = LayoutScrollBox(G);
    TSafePointer<TQuickScrollBox> Self(this);
    if (FHScroller) {
        FHScroller->SetBounds(L.HBounds.Left, L.HBounds.Top, L.HBounds.Width, L.HBounds.Height);
        if (FHScroller) FHScroller->SetMax(L.HExcess);
    }
    if (!Self) return;
    if (FVScroller) {
        FVScroller->SetBounds(L.VBounds.Left, L.VBounds.Top, L.VBounds.Width, L.VBounds.Height);
        if (FVScroller) FVScroller->SetMax(L.VExcess);
    }
    if (!Self) return;
    if (FHScroller) FHScroller->SetVisible(L.HVisible);
    if (FVScroller) FVScroller->SetVisible(L.VVisible);
}

void TQuickScrollBox::BeginDragScroll(TControl* Sender, int X, int Y) {
    if (FHScroller)
        FHScroller->BeginDragFrom(Sender, X, Y);
    else if (FVScroller)
        FVScroller->BeginDragFrom(Sender, X, Y);
}

void TQuickScrollBox::Dispatch(TMessage& Message) {
    TSafePointer<TQuickScrollBox> Self(this);
    switch (Message.Msg) {
        case WM_SIZE:
        case WM_MOVE:
            TQuickBorderedControl::Dispatch(Message);
            if (Self) UpdateScrollers();
            return;
        case CM_PARENTCOLORCHANGED:
            TQuickBorderedControl::Dispatch(Message);
            if (!Self) return;
            if (FHScroller) FHScroller->SetParent(Parent());
            if (FVScroller) FVScroller->SetParent(Parent());
            UpdateScrollers();
            return;
        case CM_COLORCHANGED:
            TQuickBorderedControl::Dispatch(Message);
            if (Self && (ComponentState() & csDesigning)) SetScrollerColor(Color());
            return;
    }
    TQuickBorderedControl::Dispatch(Message);
}

void TQuickScrollBox::Paint() {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
}

}  // namespace pixtone
