// Points and rectangles of the class library. Same layout as Win32 POINT, SIZE and RECT
// (four or two 32-bit signed integers), without needing <windows.h>, so the Windows-free
// units can use them too. Graphics.h adds the casts to the Win32 types.
#pragma once

#include <cstddef>
#include <cstdint>

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;

    constexpr TPoint() = default;
    constexpr TPoint(int32_t AX, int32_t AY) : X(AX), Y(AY) {}

    friend constexpr bool operator==(const TPoint& A, const TPoint& B) { return A.X == B.X && A.Y == B.Y; }
    friend constexpr bool operator!=(const TPoint& A, const TPoint& B) { return !(A == B); }
};

struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;

    constexpr TSize() = default;
    constexpr TSize(int32_t ACx, int32_t ACy) : cx(ACx), cy(ACy) {}

    friend constexpr bool operator==(const TSize& A, const TSize& B) { return A.cx == B.cx && A.cy == B.cy; }
    friend constexpr bool operator!=(const TSize& A, const TSize& B) { return !(A == B); }
};

// Right and Bottom are exclusive, as in Win32.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom)
        : Left(ALeft), Top(ATop), Right(ARight), Bottom(ABottom) {}
    constexpr TRect(const TPoint& ATopLeft, const TPoint& ABottomRight)
        : Left(ATopLeft.X), Top(ATopLeft.Y), Right(ABottomRight.X), Bottom(ABottomRight.Y) {}

    // Width and height in 32 bits; callers with extreme rectangles use 64-bit arithmetic themselves.
    constexpr int32_t Width() const { return static_cast<int32_t>(int64_t(Right) - Left); }
    constexpr int32_t Height() const { return static_cast<int32_t>(int64_t(Bottom) - Top); }
    constexpr TPoint TopLeft() const { return TPoint(Left, Top); }
    constexpr TPoint BottomRight() const { return TPoint(Right, Bottom); }
    // True when the rectangle encloses no pixel.
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(const TPoint& P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }

    friend constexpr bool operator==(const TRect& A, const TRect& B) {
        return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
    }
    friend constexpr bool operator!=(const TRect& A, const TRect& B) { return !(A == B); }
};

static_assert(sizeof(TPoint) == 8 && sizeof(TSize) == 8 && sizeof(TRect) == 16, "Win32 layout");
static_assert(offsetof(TRect, Left) == 0 && offsetof(TRect, Top) == 4 && offsetof(TRect, Right) == 8 &&
                  offsetof(TRect, Bottom) == 12,
              "Win32 RECT layout");
static_assert(offsetof(TPoint, X) == 0 && offsetof(TPoint, Y) == 4, "Win32 POINT layout");

constexpr TPoint Point(int32_t X, int32_t Y) { return TPoint(X, Y); }
constexpr TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) { return TRect(Left, Top, Right, Bottom); }
constexpr TRect Bounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
    return TRect(Left, Top, Left + Width, Top + Height);
}

// Win32 semantics: Right and Bottom are outside.
constexpr bool PtInRect(const TRect& R, const TPoint& P) { return R.Contains(P); }
// Dest := the overlap of A and B; an empty overlap gives (0, 0, 0, 0) and false.
bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B);
// Dest := the smallest rectangle holding both; an empty operand is ignored. False when both are empty.
bool UnionRect(TRect& Dest, const TRect& A, const TRect& B);
constexpr bool IsRectEmpty(const TRect& R) { return R.IsEmpty(); }
