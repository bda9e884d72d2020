// The kit's skinned button TCustomQuickBtn and its two published forms, the push button
// TQuickBtn and the check box TQuickCheckBox: value Down (0 or 1), push, toggle, direct and
// sticky behaviour, a pop-up menu beside the button, glyph cells from its own strip or a
// borrowed one, framed faces with caption and down arrow, and fades on the animation timer.
#pragma once

#include <windows.h>

#include "controls/BmpLists.h"
#include "controls/BtnFrames.h"
#include "controls/CommonQuickControls.h"
#include "controls/MyTransBtn.h"
#include "controls/MyTransBtnMath.h"
#include "platform/vcl/Menus.h"
#include "toolbox/Numeric.h"

namespace pixtone {

using TBeforePopup = TMethod<void(TObject* Sender, TPoint& P)>;

class TCustomQuickBtn : public TCustomSelector {
public:
    explicit TCustomQuickBtn(TComponent* AOwner);
    ~TCustomQuickBtn() override;

    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    void UpdateClientRect() override;
    // SetDownNotify(V > 0, Notify).
    void ChangeValue(int V, bool Notify) override;

    bool Down() const { return FDown; }
    virtual void SetDown(bool Value);
    // SetDown, then OnClick when asked and the state changed.
    void SetDownNotify(bool Value, bool Notify);
    void Toggle() { SetDownNotify(!FDown, true); }
    // Drops Down without a fade (used when the button is disabled).
    void SetDownImmediate(bool Value);

    // --- glyphs ---
    // The strip in use: the button's own, or one borrowed from BmpList or the source button.
    TDIBmp* Glyph() const { return FGlyph; }
    void SetGlyph(TDIBmp* Value) { FGlyph->Assign(Value); }
    TDIBmp* SharedGlyph() const { return FSharedGlyph; }
    TDIBmpList* BmpList() const { return FBmpList; }
    void SetBmpList(TDIBmpList* Value);
    TCustomQuickBtn* SourceButton() const { return FSourceButton; }
    void SetSourceButton(TCustomQuickBtn* Value);
    int NumGlyphs() const { return FGlyph->CellCount(); }
    void SetNumGlyphs(int Value);
    int ILIndex() const { return FILIndex; }
    void SetILIndex(int Value);
    int CellWidth = 0;
    int CellHeight = 0;
    int DownOffset() const { return FMap.DownOffset; }
    int DisabledOffset() const { return FMap.DisabledOffset; }
    int OnOverOffset() const { return FMap.OnOverOffset; }
    void AssignSharedGlyph(TDIBmp* Strip);
    void CopyGlyphFrom(TCustomQuickBtn* Source);
    void UpdateGlyphMap();

    // --- look ---
    TBtnFrameStyle Style() const { return FStyle; }
    void SetStyle(TBtnFrameStyle Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    TTextAlign TextAlign() const { return FTextAlign; }
    void SetTextAlign(TTextAlign Value);
    TTransBtnOptions Options() const { return FOptions; }
    void SetOptions(TTransBtnOptions Value);
    TQuickBorderStyle BorderStyle = TQuickBorderStyle::bsDouble;
    TShades Shades{};

    // --- fades ---
    TFXType FXType() const { return FFXType; }
    void SetFXType(TFXType Value);
    TFXWhen FXWhen = TFXWhen::FX_OnPress;
    TFXBlink FXBlink = TFXBlink::FX_NoBlink;
    // 1..256.
    int FXAttack() const { return FFXAttack; }
    void SetFXAttack(int Value) { FFXAttack = IntClamp(Value, 1, 256); }
    int FXRelease() const { return FFXRelease; }
    void SetFXRelease(int Value) { FFXRelease = IntClamp(Value, 1, 256); }
    int FadeLevel() const { return FFadeLevel; }
    bool FadeUp() const { return FFadeUp; }
    void StartFade(bool Target);
    // One animation step (the animation timer's handler).
    void FadeTick();

    // --- behaviour ---
    bool StayDown = true;
    // 255 switches accelerators off.
    uint8_t AccelKey = 0;
    bool Hover() const { return FHover; }
    bool AutoSized() const { return FAutoSized; }
    uint8_t PressState() const { return FPressState; }
    uint8_t DownByte() const { return FDownByte; }
    TPopupAlign PopupAlign = TPopupAlign::Popup_Right;
    TMouseButton PopupButton = TMouseButton::mbRight;
    TBeforePopup BeforePopup;
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    TPopupMenu* GetPopupMenu() override;
    void DoContextPopup(TPoint MousePos, bool& Handled) override;

    void DrawGlyph(const TRect& G);
    void PaintFramedFace(TRect& R);
    void DrawCaption(TRect& R, const TRect& G);
    TRect GetGlyphRect(const TRect& R) const;
    void ShrinkToGlyph();

    bool FDown = false;

private:
    bool Designing() const { return (ComponentState() & csDesigning) != 0; }
    bool MouseFree() const;
    void LeaveHover();
    void PopupPress();
    void GlyphChanged(TObject* Sender);
    TDIBmp* NewOwnStrip();
    void ReleaseGlyph();
    // Borrows Strip, owned by Owner (a glyph list or a button, watched) or by nobody known.
    void Borrow(TDIBmp* Strip, TComponent* Owner);
    // An empty strip of the button's own (the borrowed one's owner went, or the list was dropped).
    void OwnEmptyStrip();
    void DrawStripArea(const TRect& G, TDIBArea Area);

    uint8_t FPressState = 2;
    TDIBmp* FGlyph = nullptr;
    TDIBmp* FSharedGlyph = nullptr;
    TSafePointer<TComponent> FGlyphOwner;
    bool FOwnerWatched = false;
    TSafePointer<TCustomQuickBtn> FSourceButton;
    TSafePointer<TDIBmpList> FBmpList;
    int FILIndex = 0;
    TGlyphMap FMap;
    int FFXAttack = 85;
    int FFXRelease = 64;
    int FFadeLevel = 0;
    bool FFadeUp = false;
    TFXType FFXType = TFXType::FX_None;
    int FSpacing = 2;
    TBtnFrameStyle FStyle = TBtnFrameStyle::FS_Bitmap;
    TTextAlign FTextAlign = TTextAlign::ttaCenter;
    TTransBtnOptions FOptions = tbConstructionOptions;
    bool FHover = false;
    bool FAutoSized = false;
    uint8_t FDownByte = 0;
    bool FInGlyphMap = false;
};

class TQuickBtn : public TCustomQuickBtn {
public:
    using TCustomQuickBtn::TCustomQuickBtn;
    // The selector's value follows the state.
    void SetDown(bool Value) override;
};

class TQuickCheckBox : public TCustomQuickBtn {
public:
    explicit TQuickCheckBox(TComponent* AOwner);
    bool Checked() const { return FDown; }
    void SetChecked(bool Value) { SetDown(Value); }
    void SetDown(bool Value) override;
};

}  // namespace pixtone
