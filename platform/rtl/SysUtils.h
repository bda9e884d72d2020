// Run-time library: the exception classes with their messages, number and string
// formatting, ANSI string helpers and file-name helpers. Strings are std::string holding
// 8-bit ANSI text. Windows-free: it builds in the native configuration too.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------------------
// Exceptions. Every failure inside the system is one of these, with its message.

class Exception : public std::exception {
public:
    explicit Exception(std::string Msg) : FMessage(std::move(Msg)) {}
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    ~Exception() override = default;

    const std::string& Message() const { return FMessage; }
    void SetMessage(std::string Msg) { FMessage = std::move(Msg); }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

#define PT_DECLARE_EXCEPTION(Name, Base) \
    class Name : public Base {           \
    public:                              \
        using Base::Base;                \
    }

// Silent exception: HandleException swallows it without a message.
PT_DECLARE_EXCEPTION(EAbort, Exception);
PT_DECLARE_EXCEPTION(EHeapException, Exception);
PT_DECLARE_EXCEPTION(EOutOfMemory, EHeapException);
PT_DECLARE_EXCEPTION(EInvalidPointer, EHeapException);
PT_DECLARE_EXCEPTION(EIntError, Exception);
PT_DECLARE_EXCEPTION(EDivByZero, EIntError);
PT_DECLARE_EXCEPTION(ERangeError, EIntError);
PT_DECLARE_EXCEPTION(EIntOverflow, EIntError);
PT_DECLARE_EXCEPTION(EMathError, Exception);
PT_DECLARE_EXCEPTION(EInvalidOp, EMathError);
PT_DECLARE_EXCEPTION(EZeroDivide, EMathError);
PT_DECLARE_EXCEPTION(EOverflow, EMathError);
PT_DECLARE_EXCEPTION(EUnderflow, EMathError);
PT_DECLARE_EXCEPTION(EInvalidCast, Exception);
PT_DECLARE_EXCEPTION(EConvertError, Exception);
PT_DECLARE_EXCEPTION(EAbstractError, Exception);
PT_DECLARE_EXCEPTION(EAssertionFailed, Exception);
PT_DECLARE_EXCEPTION(ENotSupportedException, Exception);

// An input/output error of the run-time library, with the system error code.
class EInOutError : public Exception {
public:
    EInOutError(std::string Msg, int Code) : Exception(std::move(Msg)), ErrorCode(Code) {}
    int ErrorCode;
};

// A failed operating-system call, with its error code.
class EOSError : public Exception {
public:
    EOSError(std::string Msg, uint32_t Code) : Exception(std::move(Msg)), ErrorCode(Code) {}
    uint32_t ErrorCode;
};

// Class library errors (streams, lists, components, controls, graphics, registry).
PT_DECLARE_EXCEPTION(EStreamError, Exception);
PT_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
PT_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
PT_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
PT_DECLARE_EXCEPTION(EFilerError, EStreamError);
PT_DECLARE_EXCEPTION(EReadError, EFilerError);
PT_DECLARE_EXCEPTION(EWriteError, EFilerError);
PT_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
PT_DECLARE_EXCEPTION(EInvalidImage, EFilerError);
PT_DECLARE_EXCEPTION(EResNotFound, Exception);
PT_DECLARE_EXCEPTION(EListError, Exception);
PT_DECLARE_EXCEPTION(EStringListError, Exception);
PT_DECLARE_EXCEPTION(EComponentError, Exception);
PT_DECLARE_EXCEPTION(EInvalidOperation, Exception);
PT_DECLARE_EXCEPTION(EOutOfResources, EOutOfMemory);
PT_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
PT_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);
PT_DECLARE_EXCEPTION(EMenuError, Exception);
PT_DECLARE_EXCEPTION(ERegistryException, Exception);

#undef PT_DECLARE_EXCEPTION

// Raises EAbort.
[[noreturn]] void Abort();
// Raises EOSError for the calling thread's last system error (Windows only; natively errno).
[[noreturn]] void RaiseLastOSError();
// The system's text for an error code, without a trailing line break.
std::string SysErrorMessage(uint32_t ErrorCode);

// ---------------------------------------------------------------------------------------
// Format: "%[index:][-][width][.precision]type", type one of d u x e f g n m p s c, '*' for a
// width or precision taken from the arguments, "%%" for a percent sign. Numbers use
// DecimalSeparator. A bad format or an argument of the wrong kind raises EConvertError.

class TFormatArg {
public:
    enum class TKind { Int, UInt, Float, String, Pointer, Char };

    TFormatArg(int V) : FKind(TKind::Int), FInt(V) {}
    TFormatArg(long V) : FKind(TKind::Int), FInt(V) {}
    TFormatArg(long long V) : FKind(TKind::Int), FInt(V) {}
    TFormatArg(short V) : FKind(TKind::Int), FInt(V) {}
    TFormatArg(signed char V) : FKind(TKind::Int), FInt(V) {}
    TFormatArg(unsigned V) : FKind(TKind::UInt), FUInt(V) {}
    TFormatArg(unsigned long V) : FKind(TKind::UInt), FUInt(V) {}
    TFormatArg(unsigned long long V) : FKind(TKind::UInt), FUInt(V) {}
    TFormatArg(unsigned short V) : FKind(TKind::UInt), FUInt(V) {}
    TFormatArg(unsigned char V) : FKind(TKind::UInt), FUInt(V) {}
    TFormatArg(bool V) : FKind(TKind::Int), FInt(V ? 1 : 0) {}
    TFormatArg(char V) : FKind(TKind::Char), FInt(static_cast<unsigned char>(V)) {}
    TFormatArg(double V) : FKind(TKind::Float), FFloat(V) {}
    TFormatArg(float V) : FKind(TKind::Float), FFloat(V) {}
    TFormatArg(long double V) : FKind(TKind::Float), FFloat(static_cast<double>(V)) {}
    TFormatArg(const char* V) : FKind(TKind::String), FString(V ? V : "") {}
    TFormatArg(char* V) : FKind(TKind::String), FString(V ? V : "") {}
    TFormatArg(const std::string& V) : FKind(TKind::String), FString(V) {}
    TFormatArg(std::string_view V) : FKind(TKind::String), FString(V) {}
    TFormatArg(const void* V) : FKind(TKind::Pointer), FPointer(V) {}
    TFormatArg(std::nullptr_t) : FKind(TKind::Pointer), FPointer(nullptr) {}

    TKind Kind() const { return FKind; }
    int64_t AsInt() const { return FInt; }
    uint64_t AsUInt() const { return FUInt; }
    double AsFloat() const { return FFloat; }
    std::string_view AsString() const { return FString; }
    const void* AsPointer() const { return FPointer; }

private:
    TKind FKind;
    union {
        int64_t FInt;
        uint64_t FUInt;
        double FFloat;
        const void* FPointer;
    };
    std::string_view FString;  // valid for the duration of the Format call
};

std::string FormatArgs(std::string_view Fmt, const TFormatArg* Args, int Count);

template <class... A>
std::string Format(std::string_view Fmt, const A&... Args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatArgs(Fmt, nullptr, 0);
    } else {
        const TFormatArg List[] = {TFormatArg(Args)...};
        return FormatArgs(Fmt, List, static_cast<int>(sizeof...(A)));
    }
}

// An exception whose message is built by Format, e.g. CreateFmt<EInvalidGraphic>("Bitcount in invalid (%d)", N).
template <class E, class... A>
E CreateFmt(std::string_view Fmt, const A&... Args) {
    return E(Format(Fmt, Args...));
}

// ---------------------------------------------------------------------------------------
// Numbers.

// The decimal separator of number formatting and parsing; "." unless changed (the plug-in
// sets it to "." at load). Process-wide, user-interface thread only.
char DecimalSeparator();
void SetDecimalSeparator(char Value);

std::string IntToStr(int64_t Value);
// Upper-case hexadecimal, at least Digits digits.
std::string IntToHex(uint64_t Value, int Digits);
// Decimal or "$"/"0x"-prefixed hexadecimal, with optional sign and surrounding blanks; a value
// outside 32 bits or anything else raises EConvertError ("'%s' is not a valid integer value").
int32_t StrToInt(std::string_view S);
int32_t StrToIntDef(std::string_view S, int32_t Default);
bool TryStrToInt(std::string_view S, int32_t& Value);
int64_t StrToInt64(std::string_view S);
bool TryStrToInt64(std::string_view S, int64_t& Value);
// General format with 15 significant digits, DecimalSeparator as the point.
std::string FloatToStr(double Value);
// Accepts DecimalSeparator as the point; raises EConvertError ("'%s' is not a valid floating point value").
double StrToFloat(std::string_view S);
bool TryStrToFloat(std::string_view S, double& Value);

// ---------------------------------------------------------------------------------------
// Strings. "Ansi" routines follow the system's ANSI code page (Windows) for letters
// outside ASCII; the others treat only ASCII letters.

std::string Trim(std::string_view S);
std::string TrimLeft(std::string_view S);
std::string TrimRight(std::string_view S);
std::string UpperCase(std::string_view S);
std::string LowerCase(std::string_view S);
int CompareStr(std::string_view A, std::string_view B);
int CompareText(std::string_view A, std::string_view B);
bool SameText(std::string_view A, std::string_view B);
std::string AnsiUpperCase(std::string_view S);
std::string AnsiLowerCase(std::string_view S);
int AnsiCompareStr(std::string_view A, std::string_view B);
int AnsiCompareText(std::string_view A, std::string_view B);
bool AnsiSameStr(std::string_view A, std::string_view B);
bool AnsiSameText(std::string_view A, std::string_view B);
// 1-based position of Sub in S, 0 when absent.
int AnsiPos(std::string_view Sub, std::string_view S);
int Pos(std::string_view Sub, std::string_view S);

namespace ReplaceFlags {
constexpr unsigned rfReplaceAll = 1;
constexpr unsigned rfIgnoreCase = 2;
}  // namespace ReplaceFlags
std::string StringReplace(std::string_view S, std::string_view OldPattern, std::string_view NewPattern, unsigned Flags);
std::string QuotedStr(std::string_view S);

// ---------------------------------------------------------------------------------------
// File names: both "\" and "/" separate folders; the drive colon ends a folder part.

constexpr char PathDelim = '\\';
std::string ExtractFilePath(std::string_view FileName);  // with the trailing separator
std::string ExtractFileDir(std::string_view FileName);   // without it
std::string ExtractFileName(std::string_view FileName);
std::string ExtractFileExt(std::string_view FileName);   // with the dot, "" when none
std::string ChangeFileExt(std::string_view FileName, std::string_view Extension);
std::string IncludeTrailingPathDelimiter(std::string_view S);
std::string ExcludeTrailingPathDelimiter(std::string_view S);
bool FileExists(const std::string& FileName);
