/*
 * Wraps the system's EDIT control in a class of its own: CreateParams borrows EDIT's window
 * procedure and class settings, and Dispatch answers the messages that come back. Colour requests
 * are answered from FColor, FFont and FBrush, and change notifications copy the window's text into
 * FText before OnChange fires. The border settings take effect only when a window is created, so
 * changing them rebuilds an existing one.
 */
#include "platform/vcl/StdCtrls.h"

#include <cstring>

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
    // Dispatch returns this brush for the background, so it has to match FColor.
    FBrush->SetColor(FColor);
    FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csFixedHeight;
    FWidth = 121;
    FHeight = 21;
}

void TEdit::SetBorderStyle(TBorderStyle Value) {
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    // Without a window the new value simply waits for CreateParams.
    if (HandleAllocated()) RecreateWnd();
}

void TEdit::SetCtl3D(bool Value) {
    if (FCtl3D == Value) return;
    FCtl3D = Value;
    if (HandleAllocated()) RecreateWnd();
}

void TEdit::SelectAll() {
    // A range from 0 to -1 selects the whole text.
    if (HandleAllocated()) SendMessageA(FHandle, EM_SETSEL, 0, -1);
}

void TEdit::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    // Superclassing: the system's EDIT procedure and class settings under our own class name.
    WNDCLASSA Edit;
    std::memset(&Edit, 0, sizeof(Edit));
    if (GetClassInfoA(nullptr, "EDIT", &Edit)) {
        Params.WindowClass.lpfnWndProc = Edit.lpfnWndProc;
        Params.WindowClass.style = Edit.style & ~CS_GLOBALCLASS;
        Params.WindowClass.cbClsExtra = Edit.cbClsExtra;
        // EDIT's procedure keeps its own data in these extra bytes, so the class must reserve as
        // many.
        Params.WindowClass.cbWndExtra = Edit.cbWndExtra;
        Params.WindowClass.hCursor = Edit.hCursor;
    }
    Params.Style |= ES_AUTOHSCROLL | ES_LEFT;
    if (FBorderStyle == TBorderStyle::bsSingle) {
        if (FCtl3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
        else Params.Style |= WS_BORDER;
    }
}

void TEdit::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_PAINT:
            // The system's edit draws its own text and frame.
            DefaultHandler(Message);
            return;
        case CN_CTLCOLOREDIT:
        case CN_CTLCOLORSTATIC: {
            HDC DC = reinterpret_cast<HDC>(Message.WParam);
            SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(FFont->Color())));
            SetBkColor(DC, static_cast<COLORREF>(ColorToRGB(FColor)));
            Message.Result = reinterpret_cast<LRESULT>(FBrush->Handle());
            return;
        }
        case CN_COMMAND:
            if (HIWORD(Message.WParam) == EN_CHANGE && HandleAllocated()) {
                const int N = GetWindowTextLengthA(FHandle);
                std::string S(static_cast<size_t>(N > 0 ? N : 0) + 1, '\0');
                // N + 1 counts the closing zero; Got does not, so the resize drops it.
                const int Got = GetWindowTextA(FHandle, S.data(), N + 1);
                S.resize(static_cast<size_t>(Got > 0 ? Got : 0));
                // Notifications that leave the text as it was raise no OnChange.
                if (S != FText) {
                    FText = S;
                    if (OnChange) OnChange(this);
                }
            }
            return;
    }
    TWinControl::Dispatch(Message);
}
