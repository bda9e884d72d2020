// Run-time library: exceptions, Format, number conversion, string and file-name helpers.
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

// Turns numbers into text and back, expands format strings, and handles plain strings and file
// names. FormatArgs is the hub: it parses each specifier, picks an argument, hands it to
// FixedText, ExpText, GeneralText or UIntToHex, and pads the result. The separator held here is
// shared mutable state: the number writers put it in place of the C library's point and
// TryStrToFloat maps it back, so text written under one separator can be refused under another.
// Parsing lives in the TryStrTo functions, which report failure by returning false; StrToInt,
// StrToInt64 and StrToFloat wrap them and raise EConvertError.
char gDecimalSeparator = '.';

// Narrower than the test in Trim, which strips every code up to the space; the integer parser uses
// this one, so a stray NUL or other control character makes a number invalid.
bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n' || C == '\f' || C == '\v'; }
char AsciiUpper(char C) { return (C >= 'a' && C <= 'z') ? char(C - 32) : C; }
char AsciiLower(char C) { return (C >= 'A' && C <= 'Z') ? char(C + 32) : C; }

[[noreturn]] void FormatError(std::string_view Fmt) {
    throw EConvertError(std::string("Format '") + std::string(Fmt) + "' invalid or incompatible with argument");
}

[[noreturn]] void NoArgument(std::string_view Fmt) {
    throw EConvertError(std::string("No argument for format '") + std::string(Fmt) + "'");
}

// Fixed notation with Digits decimals, DecimalSeparator as the point and, when Thousands,
// "," between groups of three.
std::string FixedText(double V, int Digits, bool Thousands) {
    if (std::isnan(V)) return "NAN";
    if (std::isinf(V)) return V < 0 ? "-INF" : "INF";
    Digits = std::clamp(Digits, 0, 18);
    // The largest double has 309 digits before the point; with a sign, the point and the 18
    // decimals allowed above that is 329 characters, so 400 holds any value. Raising the clamp
    // means checking this size again.
    char Buf[400];
    std::snprintf(Buf, sizeof(Buf), "%.*f", Digits, V);
    std::string S = Buf;
    size_t Dot = S.find('.');
    std::string IntPart = Dot == std::string::npos ? S : S.substr(0, Dot);
    std::string Frac = Dot == std::string::npos ? "" : S.substr(Dot + 1);
    if (Thousands) {
        // The sign is taken off first so that it doesn't count as a digit; otherwise -123456 would
        // be grouped wrongly.
        bool Neg = !IntPart.empty() && IntPart[0] == '-';
        std::string Digs = Neg ? IntPart.substr(1) : IntPart;
        std::string Out;
        int N = static_cast<int>(Digs.size());
        for (int I = 0; I < N; ++I) {
            Out += Digs[I];
            // Left is the number of digits still to come, so a comma falls wherever a multiple of
            // three remains. For 1234567 that is after "1" (6 left) and after "4" (3 left), giving
            // 1,234,567.
            int Left = N - 1 - I;
            if (Left > 0 && Left % 3 == 0) Out += ',';
        }
        IntPart = (Neg ? "-" : "") + Out;
    }
    if (Frac.empty()) return IntPart;
    return IntPart + gDecimalSeparator + Frac;
}

// Scientific notation: d.ddd "E" sign and at least three exponent digits.
std::string ExpText(double V, int Precision) {
    if (std::isnan(V)) return "NAN";
    if (std::isinf(V)) return V < 0 ? "-INF" : "INF";
    // Precision counts significant digits, one of which stands before the point, hence Precision -
    // 1 decimals below. With Precision 3, 1234.5 becomes "1.23E+03" and then, with the exponent
    // padded, "1.23E+003".
    Precision = std::clamp(Precision, 1, 18);
    char Buf[64];
    std::snprintf(Buf, sizeof(Buf), "%.*E", Precision - 1, V);
    std::string S = Buf;
    size_t E = S.find('E');
    std::string Mant = S.substr(0, E);
    std::string Exp = S.substr(E + 1);
    char Sign = Exp[0];
    std::string Digs = Exp.substr(1);
    while (Digs.size() < 3) Digs = "0" + Digs;
    for (char& C : Mant)
        if (C == '.') C = gDecimalSeparator;
    return Mant + "E" + Sign + Digs;
}

// General format: the shortest of fixed and scientific with Precision significant digits,
// trailing zeros removed.
std::string GeneralText(double V, int Precision) {
    if (std::isnan(V)) return "NAN";
    if (std::isinf(V)) return V < 0 ? "-INF" : "INF";
    Precision = std::clamp(Precision, 1, 18);
    // Zero has no meaningful exponent, and this also gives negative zero the text "0" without a
    // sign.
    if (V == 0) return "0";
    char Buf[64];
    std::snprintf(Buf, sizeof(Buf), "%.*E", Precision - 1, V);
    // The exponent is read from the rounded text, not computed from V, so a carry is already
    // counted. With Precision 2, 9.96 prints as "1.0E+01", Exp is 1, and the fixed branch gives
    // "10".
    int Exp = std::atoi(std::strchr(Buf, 'E') + 1);
    std::string S;
    // Fixed notation covers exponents from -5 to Precision - 1. With 15 digits, 0.00001 stays
    // fixed, while 0.000001 becomes "1E-06" and 1e20 becomes "1E+20".
    if (Exp >= Precision || Exp < -5) {
        S = Buf;
        size_t E = S.find('E');
        std::string Mant = S.substr(0, E);
        // Zeros are dropped only behind a point, because those of a whole number carry its value.
        if (Mant.find('.') != std::string::npos) {
            while (!Mant.empty() && Mant.back() == '0') Mant.pop_back();
            if (!Mant.empty() && Mant.back() == '.') Mant.pop_back();
        }
        std::string ExpS = S.substr(E + 1);
        char Sign = ExpS[0];
        std::string Digs = ExpS.substr(1);
        while (Digs.size() > 2 && Digs[0] == '0') Digs.erase(0, 1);
        for (char& C : Mant)
            if (C == '.') C = gDecimalSeparator;
        return Mant + "E" + (Sign == '-' ? "-" : "+") + Digs;
    }
    // The digits before the point use up Exp + 1 of the precision and the rest become decimals. At
    // Exp = -5 and Precision 18 this reaches 22, which still fits the buffer.
    int Decimals = std::max(0, Precision - 1 - Exp);
    std::snprintf(Buf, sizeof(Buf), "%.*f", Decimals, V);
    S = Buf;
    // Without this test, 100 at Precision 3, which prints with no point, would shrink to "1".
    if (S.find('.') != std::string::npos) {
        while (!S.empty() && S.back() == '0') S.pop_back();
        if (!S.empty() && S.back() == '.') S.pop_back();
    }
    for (char& C : S)
        if (C == '.') C = gDecimalSeparator;
    return S;
}

// Digits is a minimum: a longer value is never cut, and padding stops at 32 characters in all.
// 0x1A with Digits 4 gives "001A".
std::string UIntToHex(uint64_t V, int Digits) {
    static const char HexDigits[] = "0123456789ABCDEF";
    char Buf[32];
    int N = 0;
    // Digits are collected lowest first and read out backwards below. The loop runs at least once,
    // so 0 yields "0" instead of an empty string.
    do {
        Buf[N++] = HexDigits[V & 15];
        V >>= 4;
    } while (V != 0 && N < 16);
    std::string S;
    for (int I = N; I < Digits && I < 32; ++I) S += '0';
    while (N > 0) S += Buf[--N];
    return S;
}

}  // namespace

// ---------------------------------------------------------------------------------------

void Abort() { throw EAbort("Operation aborted"); }

std::string SysErrorMessage(uint32_t ErrorCode) {
#ifdef _WIN32
    char* Buf = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the
    // pointer argument, hence the cast of &Buf and the LocalFree below. IGNORE_INSERTS keeps
    // placeholders such as %1 in the message from being looked up in an argument list that isn't
    // there.
    DWORD N = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                 FORMAT_MESSAGE_ARGUMENT_ARRAY,
                             nullptr, ErrorCode, 0, reinterpret_cast<char*>(&Buf), 0, nullptr);
    std::string S = (N > 0 && Buf) ? std::string(Buf, N) : std::string();
    if (Buf) LocalFree(Buf);
#else
    std::string S = std::strerror(static_cast<int>(ErrorCode));
#endif
    while (!S.empty() && (S.back() == '\n' || S.back() == '\r' || S.back() == ' ' || S.back() == '.')) S.pop_back();
    return S;
}

void RaiseLastOSError() {
#ifdef _WIN32
    // The code is fetched before anything else runs, since building the message makes system calls
    // that may overwrite it.
    uint32_t Code = GetLastError();
#else
    uint32_t Code = static_cast<uint32_t>(errno);
#endif
    if (Code != 0)
        throw EOSError(Format("System Error.  Code: %d.\r\n%s", static_cast<int64_t>(Code), SysErrorMessage(Code)), Code);
    throw EOSError("A call to an OS function failed", 0);
}

// ---------------------------------------------------------------------------------------
// Format

std::string FormatArgs(std::string_view Fmt, const TFormatArg* Args, int Count) {
    std::string Out;
    // The position of the next argument, shared by values, "*" widths and "*" precisions. An
    // explicit index moves it for good: after "%1:s" a plain "%s" takes argument 2.
    int ArgIndex = 0;
    size_t I = 0;
    const size_t N = Fmt.size();
    auto NextArg = [&](int& Index) -> const TFormatArg& {
        if (Index < 0 || Index >= Count) NoArgument(Fmt);
        return Args[Index++];
    };
    // Reads a number or "*" at the current position, and returns false without moving when neither
    // is there. Literal numbers above 1000000 raise an error, while values from arguments are
    // clamped to that limit; this bounds the padding and keeps the conversion to int from
    // overflowing.
    auto ReadNumber = [&](int& Value) -> bool {
        if (I < N && Fmt[I] == '*') {
            ++I;
            // A "*" takes its argument before the value does: "%*d" with 5 and 42 uses 5 as the
            // width and gives 42 padded to five characters.
            const TFormatArg& A = NextArg(ArgIndex);
            if (A.Kind() == TFormatArg::TKind::Int) Value = static_cast<int>(std::clamp<int64_t>(A.AsInt(), -1000000, 1000000));
            else if (A.Kind() == TFormatArg::TKind::UInt) Value = static_cast<int>(std::min<uint64_t>(A.AsUInt(), 1000000));
            else FormatError(Fmt);
            return true;
        }
        if (I >= N || Fmt[I] < '0' || Fmt[I] > '9') return false;
        int64_t V = 0;
        while (I < N && Fmt[I] >= '0' && Fmt[I] <= '9') {
            V = V * 10 + (Fmt[I] - '0');
            if (V > 1000000) FormatError(Fmt);
            ++I;
        }
        Value = static_cast<int>(V);
        return true;
    };

    while (I < N) {
        char C = Fmt[I];
        if (C != '%') {
            Out += C;
            ++I;
            continue;
        }
        ++I;
        if (I >= N) FormatError(Fmt);
        if (Fmt[I] == '%') {
            Out += '%';
            ++I;
            continue;
        }
        // [index ":"] ["-"] [width] ["." prec] type
        bool LeftJustify = false;
        int Width = -1, Prec = -1;
        int Num = -1;
        // An argument index is digits followed by ":".
        size_t Save = I;
        // Digits may be an index or a width, and only the ":" behind them tells. Testing for a
        // digit first keeps "*" out of this trial read, which would otherwise consume an argument
        // that going back to Save can't return.
        if (I < N && Fmt[I] >= '0' && Fmt[I] <= '9' && ReadNumber(Num) && I < N && Fmt[I] == ':') {
            ArgIndex = Num;
            ++I;
        } else {
            I = Save;
        }
        Num = -1;
        if (I < N && Fmt[I] == '-') {
            LeftJustify = true;
            ++I;
        }
        if (ReadNumber(Width)) {
            // Only a "*" argument can be negative here, as a literal minus was consumed above; it
            // means left-justified, so -8 acts like "-8" written in the format.
            if (Width < 0) {
                LeftJustify = true;
                Width = -Width;
            }
        }
        if (I < N && Fmt[I] == '.') {
            ++I;
            // A point with no number means precision 0, not the default: "%.f" prints no decimals.
            // A negative precision from "*" stays negative and counts as not given.
            if (!ReadNumber(Prec)) Prec = 0;
        }
        if (I >= N) FormatError(Fmt);
        char Type = AsciiLower(Fmt[I++]);
        const TFormatArg& A = NextArg(ArgIndex);
        std::string Text;
        using K = TFormatArg::TKind;
        switch (Type) {
            case 'd':
            case 'u': {
                bool Neg = false;
                uint64_t Mag;
                if (A.Kind() == K::Int) {
                    int64_t V = A.AsInt();
                    if (Type == 'u') {
                        // A signed argument under "u" keeps its low 32 bits, so -1 prints as
                        // 4294967295.
                        Mag = static_cast<uint32_t>(V);
                    } else {
                        Neg = V < 0;
                        // Negating in unsigned arithmetic also works for the smallest int64_t,
                        // whose magnitude has no signed counterpart.
                        Mag = Neg ? uint64_t(0) - static_cast<uint64_t>(V) : static_cast<uint64_t>(V);
                    }
                } else if (A.Kind() == K::UInt) {
                    Mag = A.AsUInt();
                } else {
                    FormatError(Fmt);
                }
                Text = std::to_string(Mag);
                // Precision is a minimum digit count, and the sign goes in afterwards so that it
                // isn't counted: "%.3d" with -5 gives "-005".
                if (Prec >= 0 && static_cast<int>(Text.size()) < Prec) Text.insert(0, Prec - Text.size(), '0');
                if (Neg) Text.insert(0, 1, '-');
                break;
            }
            case 'x': {
                uint64_t V;
                if (A.Kind() == K::Int) {
                    int64_t S = A.AsInt();
                    // The argument's original width isn't kept, so a value that fits 32 bits is
                    // printed as 32 bits: -1 gives FFFFFFFF, not sixteen F digits.
                    V = (S >= INT32_MIN && S <= INT32_MAX) ? static_cast<uint32_t>(S) : static_cast<uint64_t>(S);
                } else if (A.Kind() == K::UInt) {
                    V = A.AsUInt();
                } else {
                    FormatError(Fmt);
                }
                Text = UIntToHex(V, Prec < 0 ? 0 : Prec);
                break;
            }
            case 'e':
            case 'f':
            case 'g':
            case 'n':
            case 'm': {
                double V;
                // Integers aren't converted: passing 5 instead of 5.0 to a floating-point
                // specifier raises EConvertError.
                if (A.Kind() == K::Float) V = A.AsFloat();
                else FormatError(Fmt);
                if (Type == 'e') Text = ExpText(V, Prec < 0 ? 15 : Prec);
                else if (Type == 'f') Text = FixedText(V, Prec < 0 ? 2 : Prec, false);
                else if (Type == 'g') Text = GeneralText(V, Prec < 0 ? 15 : Prec);
                else if (Type == 'n') Text = FixedText(V, Prec < 0 ? 2 : Prec, true);
                else Text = "$" + FixedText(V, Prec < 0 ? 2 : Prec, true);
                break;
            }
            case 'p': {
                if (A.Kind() != K::Pointer) FormatError(Fmt);
                // Padded to the full pointer width: 8 digits in a 32-bit build, 16 in a 64-bit
                // one.
                Text = UIntToHex(reinterpret_cast<uintptr_t>(A.AsPointer()), 2 * int(sizeof(void*)));
                break;
            }
            case 's': {
                if (A.Kind() == K::String) Text = std::string(A.AsString());
                else if (A.Kind() == K::Char) Text = std::string(1, static_cast<char>(A.AsInt()));
                else FormatError(Fmt);
                // For strings the precision is a maximum length: "%.3s" with "abcdef" gives "abc".
                if (Prec >= 0 && static_cast<int>(Text.size()) > Prec) Text.resize(Prec);
                break;
            }
            case 'c': {
                if (A.Kind() == K::Char || A.Kind() == K::Int || A.Kind() == K::UInt) Text = std::string(1, static_cast<char>(A.AsInt()));
                else FormatError(Fmt);
                break;
            }
            default:
                FormatError(Fmt);
        }
        // Width is only a minimum, so longer text is never cut, and the -1 of an absent width
        // never pads.
        if (Width > static_cast<int>(Text.size())) {
            if (LeftJustify) Text.append(Width - Text.size(), ' ');
            else Text.insert(0, Width - Text.size(), ' ');
        }
        Out += Text;
    }
    return Out;
}

// ---------------------------------------------------------------------------------------
// Numbers

char DecimalSeparator() { return gDecimalSeparator; }
void SetDecimalSeparator(char Value) { gDecimalSeparator = Value; }

std::string IntToStr(int64_t Value) { return std::to_string(Value); }

// The parameter is unsigned and 64 bits wide, so a negative int is sign-extended by the call:
// IntToHex(-1, 8) gives sixteen F digits. Cast to uint32_t first to get eight.
std::string IntToHex(uint64_t Value, int Digits) { return UIntToHex(Value, Digits); }

// Value is written only on success. The sign comes before the prefix, so "-$10" gives -16, and no
// blank may stand between sign and digits.
bool TryStrToInt64(std::string_view S, int64_t& Value) {
    size_t I = 0, N = S.size();
    while (I < N && IsBlank(S[I])) ++I;
    while (N > I && IsBlank(S[N - 1])) --N;
    if (I >= N) return false;
    bool Neg = false;
    if (S[I] == '+' || S[I] == '-') {
        Neg = S[I] == '-';
        ++I;
    }
    int Base = 10;
    if (I < N && S[I] == '$') {
        Base = 16;
        ++I;
    } else if (I + 1 < N && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
        Base = 16;
        I += 2;
    }
    // Refuses a sign or prefix with nothing behind it, such as "-", "$" or "0x".
    if (I >= N) return false;
    uint64_t Mag = 0;
    // The negative range reaches one further than the positive one, so the limit on the magnitude
    // depends on the sign.
    const uint64_t Limit = Neg ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    for (; I < N; ++I) {
        char C = S[I];
        int D;
        if (C >= '0' && C <= '9') D = C - '0';
        else if (Base == 16 && C >= 'a' && C <= 'f') D = C - 'a' + 10;
        else if (Base == 16 && C >= 'A' && C <= 'F') D = C - 'A' + 10;
        else return false;
        if (Base == 16) {
            // Hexadecimal may fill all 64 bits (two's complement), as the run-time library allows.
            if (Mag > (UINT64_MAX >> 4)) return false;
            Mag = Mag * 16 + D;
        } else {
            // Checks Mag * 10 + D <= Limit without computing it, as the product could overflow. At
            // Mag 922337203685477580 a positive number may still take the digit 7 but not 8; a
            // negative one may take 8.
            if (Mag > (Limit - D) / 10) return false;
            Mag = Mag * 10 + D;
        }
    }
    Value = Neg ? static_cast<int64_t>(uint64_t(0) - Mag) : static_cast<int64_t>(Mag);
    return true;
}

bool TryStrToInt(std::string_view S, int32_t& Value) {
    int64_t V;
    if (!TryStrToInt64(S, V)) return false;
    // The text has already parsed, so a "$" or "x" in it can only be the prefix.
    bool IsHex = S.find('$') != std::string_view::npos || S.find('x') != std::string_view::npos ||
                 S.find('X') != std::string_view::npos;
    // Hexadecimal may fill all 32 bits as a pattern: "$FFFFFFFF" gives -1, while the decimal
    // 4294967295 is refused below.
    if (IsHex && V >= 0 && V <= int64_t(UINT32_MAX)) {
        Value = static_cast<int32_t>(static_cast<uint32_t>(V));
        return true;
    }
    if (V < INT32_MIN || V > INT32_MAX) return false;
    Value = static_cast<int32_t>(V);
    return true;
}

int32_t StrToInt(std::string_view S) {
    int32_t V;
    if (!TryStrToInt(S, V)) throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
    return V;
}

// Default stands in for numbers outside 32 bits as well as for text that isn't a number.
int32_t StrToIntDef(std::string_view S, int32_t Default) {
    int32_t V;
    return TryStrToInt(S, V) ? V : Default;
}

int64_t StrToInt64(std::string_view S) {
    int64_t V;
    if (!TryStrToInt64(S, V)) throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
    return V;
}

// Fifteen digits hide binary rounding, so 0.1 + 0.2 prints as 0.3; the text therefore need not
// read back as the very same double.
std::string FloatToStr(double Value) { return GeneralText(Value, 15); }

bool TryStrToFloat(std::string_view S, double& Value) {
    std::string T = Trim(S);
    if (T.empty() || T.size() > 300) return false;
    // Only the current separator is a decimal point; "." is refused when it is not the separator.
    std::string C;
    // Rewrites the separator as the point strtod expects. The short list of characters also keeps
    // out forms strtod would accept, such as "inf", "nan" and hexadecimal, and grouping such as
    // "1,234.5" when the separator is ".".
    for (char Ch : T) {
        if (Ch == gDecimalSeparator) C += '.';
        else if (Ch == '.') return false;
        else if ((Ch >= '0' && Ch <= '9') || Ch == '+' || Ch == '-' || Ch == 'e' || Ch == 'E') C += Ch;
        else return false;
    }
    char* End = nullptr;
    // strtod sets errno on a range error but doesn't clear it on success, so an old ERANGE would
    // otherwise be mistaken for its result.
    errno = 0;
    double V = std::strtod(C.c_str(), &End);
    // The whole text must be used up: "1e5e" or "1-2" stops early and is refused.
    if (End == C.c_str() || *End != '\0') return false;
    // Only overflow fails; a number too small for a double also sets ERANGE but is accepted as the
    // tiny value or zero that strtod returns.
    if (errno == ERANGE && std::isinf(V)) return false;
    Value = V;
    return true;
}

double StrToFloat(std::string_view S) {
    double V;
    if (!TryStrToFloat(S, V)) throw EConvertError("'" + std::string(S) + "' is not a valid floating point value");
    return V;
}

// ---------------------------------------------------------------------------------------
// Strings

std::string Trim(std::string_view S) {
    // Strips every code from 0 to 32, control characters included. The unsigned cast matters:
    // where char is signed, ANSI letters from 128 up would be negative and be stripped too.
    size_t B = 0, E = S.size();
    while (B < E && static_cast<unsigned char>(S[B]) <= ' ') ++B;
    while (E > B && static_cast<unsigned char>(S[E - 1]) <= ' ') --E;
    return std::string(S.substr(B, E - B));
}

std::string TrimLeft(std::string_view S) {
    size_t B = 0;
    while (B < S.size() && static_cast<unsigned char>(S[B]) <= ' ') ++B;
    return std::string(S.substr(B));
}

std::string TrimRight(std::string_view S) {
    size_t E = S.size();
    while (E > 0 && static_cast<unsigned char>(S[E - 1]) <= ' ') --E;
    return std::string(S.substr(0, E));
}

std::string UpperCase(std::string_view S) {
    std::string R(S);
    for (char& C : R) C = AsciiUpper(C);
    return R;
}

std::string LowerCase(std::string_view S) {
    std::string R(S);
    for (char& C : R) C = AsciiLower(C);
    return R;
}

// Compares by unsigned byte value; when one string begins the other, the shorter comes first. The
// result is a difference, not limited to -1, 0 and 1, so callers should test its sign only.
int CompareStr(std::string_view A, std::string_view B) {
    size_t N = std::min(A.size(), B.size());
    for (size_t I = 0; I < N; ++I) {
        int D = static_cast<unsigned char>(A[I]) - static_cast<unsigned char>(B[I]);
        if (D != 0) return D;
    }
    return static_cast<int>(A.size()) - static_cast<int>(B.size());
}

// Letters are folded to upper case, which decides where the characters between "Z" and "a" sort:
// "_" (95) comes after "B" (66), so "a_" is greater than "ab".
int CompareText(std::string_view A, std::string_view B) {
    size_t N = std::min(A.size(), B.size());
    for (size_t I = 0; I < N; ++I) {
        int D = static_cast<unsigned char>(AsciiUpper(A[I])) - static_cast<unsigned char>(AsciiUpper(B[I]));
        if (D != 0) return D;
    }
    return static_cast<int>(A.size()) - static_cast<int>(B.size());
}

// Unequal lengths can't match here, so the size test spares the character loop.
bool SameText(std::string_view A, std::string_view B) { return A.size() == B.size() && CompareText(A, B) == 0; }

std::string AnsiUpperCase(std::string_view S) {
    std::string R(S);
#ifdef _WIN32
    // Converts in place by length, so the size of the string never changes; StringReplace relies
    // on that.
    if (!R.empty()) CharUpperBuffA(R.data(), static_cast<DWORD>(R.size()));
#else
    for (char& C : R) C = AsciiUpper(C);
#endif
    return R;
}

std::string AnsiLowerCase(std::string_view S) {
    std::string R(S);
#ifdef _WIN32
    if (!R.empty()) CharLowerBuffA(R.data(), static_cast<DWORD>(R.size()));
#else
    for (char& C : R) C = AsciiLower(C);
#endif
    return R;
}

namespace {
#ifdef _WIN32
int LocaleCompare(std::string_view A, std::string_view B, DWORD Flags) {
    // Lengths are passed because a string_view need not end in NUL. The call returns 1, 2 or 3 for
    // less, equal or greater, which R - 2 turns into -1, 0 or 1; 0 means it failed, and then the
    // byte order decides.
    int R = CompareStringA(LOCALE_USER_DEFAULT, Flags, A.data(), static_cast<int>(A.size()), B.data(),
                           static_cast<int>(B.size()));
    return R == 0 ? CompareStr(A, B) : R - 2;
}
#endif
}  // namespace

int AnsiCompareStr(std::string_view A, std::string_view B) {
#ifdef _WIN32
    return LocaleCompare(A, B, 0);
#else
    return CompareStr(A, B);
#endif
}

int AnsiCompareText(std::string_view A, std::string_view B) {
#ifdef _WIN32
    return LocaleCompare(A, B, NORM_IGNORECASE);
#else
    return CompareText(A, B);
#endif
}

// Plain byte equality, without the locale comparison that AnsiCompareStr uses on Windows.
bool AnsiSameStr(std::string_view A, std::string_view B) { return A == B; }
bool AnsiSameText(std::string_view A, std::string_view B) { return AnsiCompareText(A, B) == 0; }

int Pos(std::string_view Sub, std::string_view S) {
    // find would report an empty Sub at index 0, which would come out as position 1; here it
    // counts as absent.
    if (Sub.empty()) return 0;
    size_t P = S.find(Sub);
    return P == std::string_view::npos ? 0 : static_cast<int>(P) + 1;
}

int AnsiPos(std::string_view Sub, std::string_view S) { return Pos(Sub, S); }

std::string StringReplace(std::string_view S, std::string_view OldPattern, std::string_view NewPattern, unsigned Flags) {
    // An empty pattern matches everywhere without moving From on, so the loop below would never
    // end when replacing all.
    if (OldPattern.empty()) return std::string(S);
    const bool IgnoreCase = (Flags & ReplaceFlags::rfIgnoreCase) != 0;
    const bool All = (Flags & ReplaceFlags::rfReplaceAll) != 0;
    std::string Src(S), Pat(OldPattern);
    // The search runs on an upper-cased copy while the output is cut from Src, so both must have
    // the same length for P to fit either one.
    std::string SearchIn = IgnoreCase ? AnsiUpperCase(Src) : Src;
    if (IgnoreCase) Pat = AnsiUpperCase(Pat);
    std::string Out;
    size_t From = 0;
    while (true) {
        size_t P = SearchIn.find(Pat, From);
        if (P == std::string::npos) break;
        Out.append(Src, From, P - From);
        Out.append(NewPattern);
        // Continues behind the match in the source, so matches don't overlap and inserted text
        // isn't searched again: replacing every "aa" in "aaa" by "b" gives "ba".
        From = P + Pat.size();
        if (!All) break;
    }
    Out.append(Src, From, std::string::npos);
    return Out;
}

// Embedded quotes are doubled, so it's becomes 'it''s'.
std::string QuotedStr(std::string_view S) {
    std::string R = "'";
    for (char C : S) {
        R += C;
        if (C == '\'') R += '\'';
    }
    return R + "'";
}

// ---------------------------------------------------------------------------------------
// File names

namespace {
bool IsDelim(char C) { return C == '\\' || C == '/' || C == ':'; }
size_t LastDelim(std::string_view S) {
    for (size_t I = S.size(); I > 0; --I)
        if (IsDelim(S[I - 1])) return I - 1;
    return std::string_view::npos;
}
}  // namespace

std::string ExtractFilePath(std::string_view FileName) {
    size_t P = LastDelim(FileName);
    // The delimiter is kept, so path and ExtractFileName add up to the full name: "C:b.txt" splits
    // into "C:" and "b.txt".
    return P == std::string_view::npos ? std::string() : std::string(FileName.substr(0, P + 1));
}

std::string ExtractFileDir(std::string_view FileName) {
    size_t P = LastDelim(FileName);
    if (P == std::string_view::npos) return std::string();
    // The separator is dropped except where it marks a root or the delimiter is the drive colon.
    // "C:\a\b.txt" gives "C:\a", but "C:\b.txt" keeps "C:\", since "C:" alone means the current
    // folder on that drive; "\b.txt" gives "\".
    if (P > 0 && FileName[P] != ':' && FileName[P - 1] != ':' ) return std::string(FileName.substr(0, P));
    return std::string(FileName.substr(0, P + 1));
}

std::string ExtractFileName(std::string_view FileName) {
    size_t P = LastDelim(FileName);
    return std::string(P == std::string_view::npos ? FileName : FileName.substr(P + 1));
}

std::string ExtractFileExt(std::string_view FileName) {
    for (size_t I = FileName.size(); I > 0; --I) {
        char C = FileName[I - 1];
        // Stops at the folder part, so the dot in "dir.x\name" isn't taken for an extension. The
        // last dot counts: "a.tar.gz" gives ".gz".
        if (IsDelim(C)) break;
        if (C == '.') return std::string(FileName.substr(I - 1));
    }
    return std::string();
}

std::string ChangeFileExt(std::string_view FileName, std::string_view Extension) {
    std::string Ext = ExtractFileExt(FileName);
    // Extension is appended as it stands and must bring its own dot; an empty one removes the old
    // extension, and a name without one simply gets it added.
    return std::string(FileName.substr(0, FileName.size() - Ext.size())) + std::string(Extension);
}

std::string IncludeTrailingPathDelimiter(std::string_view S) {
    std::string R(S);
    // An existing "/" is left alone, and an empty string becomes a lone separator.
    if (R.empty() || (R.back() != '\\' && R.back() != '/')) R += PathDelim;
    return R;
}

std::string ExcludeTrailingPathDelimiter(std::string_view S) {
    std::string R(S);
    // Removes one separator at most, so "a\\" with two keeps the first.
    if (!R.empty() && (R.back() == '\\' || R.back() == '/')) R.pop_back();
    return R;
}

bool FileExists(const std::string& FileName) {
    if (FileName.empty()) return false;
#ifdef _WIN32
    DWORD A = GetFileAttributesA(FileName.c_str());
    // A folder of that name counts as not existing, and so does a name whose attributes can't be
    // read.
    return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY) == 0;
#else
    struct stat St;
    // Follows symbolic links and accepts regular files only, so devices and pipes give false like
    // folders do.
    return stat(FileName.c_str(), &St) == 0 && S_ISREG(St.st_mode);
#endif
}
