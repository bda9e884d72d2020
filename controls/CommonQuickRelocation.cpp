#include "controls/CommonQuickRelocation.h"

namespace pixtone {

TPoint DragPressPoint(RelocationIdle, 0);
TPoint DragLastPoint;
int DragDeltaX = 0;
int DragDeltaY = 0;
TRect DragArea;
bool StylusMode = false;

namespace {

const TCursorApi* gInstalled = nullptr;
const TCursorApi* gApi = nullptr;

// Shrinks by 32 in 64 bits, so a clip near the integer range cannot overflow.
int Inset(int V, int D) {
    long long R = static_cast<long long>(V) + D;
    if (R > 2147483647LL) return 2147483647;
    if (R < -2147483647LL - 1) return -2147483647 - 1;
    return static_cast<int>(R);
}

// One axis of the wrap: a point beyond an edge moves by the span; a span that is not positive
// (a clip of 64 pixels or less) gives no room, and the point stays.
int WrapAxis(int V, int Lo, int Hi) {
    long long Span = static_cast<long long>(Hi) - Lo;
    if (Span <= 0) return V;
    long long R = V;
    if (R < Lo) R += Span;
    else if (R > Hi) R -= Span;
    return static_cast<int>(R);
}

}  // namespace

void SetCursorApi(const TCursorApi* Api) { gApi = Api ? Api : gInstalled; }

const TCursorApi* CursorApi() { return gApi; }

// The table the Windows part installs at load; SetCursorApi(nullptr) comes back to it.
void InstallCursorApi(const TCursorApi* Api) {
    gInstalled = Api;
    gApi = Api;
}

TRect DragAreaFromClip(const TRect& Clip) {
    return TRect(Inset(Clip.Left, 32), Inset(Clip.Top, 32), Inset(Clip.Right, -32), Inset(Clip.Bottom, -32));
}

void UpdateDragArea() {
    TRect Clip;
    if (gApi && gApi->GetClip && gApi->GetClip(Clip)) DragArea = DragAreaFromClip(Clip);
}

bool RelocationPending() { return DragPressPoint.X != RelocationIdle; }

void BeginMouseRelocation(const TPoint& ScreenPoint) {
    if (RelocationPending()) return;
    // The clip may have changed since load (another monitor, a clipping host).
    UpdateDragArea();
    if (gApi && gApi->Show) gApi->Show(false);
    DragPressPoint = ScreenPoint;
    DragLastPoint = ScreenPoint;
}

void GetRelocatedMouseDelta() {
    TPoint C = DragLastPoint;
    if (gApi && gApi->GetPos) gApi->GetPos(C);
    // In 64 bits: points far apart must not overflow the difference.
    auto Delta = [](int Last, int Now) {
        long long D = static_cast<long long>(Last) - Now;
        if (D > 2147483647LL) return 2147483647;
        if (D < -2147483647LL - 1) return -2147483647 - 1;
        return static_cast<int>(D);
    };
    DragDeltaX = Delta(DragLastPoint.X, C.X);
    DragDeltaY = Delta(DragLastPoint.Y, C.Y);
    DragLastPoint = C;
    if (StylusMode) {
        DragDeltaX = Inset(DragDeltaX, DragDeltaX);
        DragDeltaY = Inset(DragDeltaY, DragDeltaY);
        return;
    }
    TPoint W(WrapAxis(C.X, DragArea.Left, DragArea.Right), WrapAxis(C.Y, DragArea.Top, DragArea.Bottom));
    if (W.X != C.X || W.Y != C.Y) {
        DragLastPoint = W;
        if (gApi && gApi->SetPos) gApi->SetPos(W.X, W.Y);
    }
}

bool EndMouseRelocation() {
    if (!RelocationPending()) return false;
    if (!StylusMode && gApi && gApi->SetPos) gApi->SetPos(DragPressPoint.X, DragPressPoint.Y);
    if (gApi && gApi->Show) gApi->Show(true);
    DragPressPoint.X = RelocationIdle;
    return true;
}

void SetStylusMode(bool Value) { StylusMode = Value; }

}  // namespace pixtone
