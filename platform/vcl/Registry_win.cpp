// Registry access: TRegistry and TRegIniFile.
#include "platform/vcl/Registry.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Drops one leading backslash at most: "\Software\App" becomes "Software\App". Callers that treat
// the backslash as "from the root" must test for it before stripping.
std::string StripLeadingDelim(const std::string& Key) {
    return (!Key.empty() && Key[0] == '\\') ? Key.substr(1) : Key;
}

// Reads a value of any type into Data; false when missing or unreadable. Sizes are bounded.
bool QueryValue(HKEY Key, const std::string& Name, DWORD& Type, std::vector<char>& Data) {
    DWORD Size = 0;
    // The first call fetches only the type and size, so the buffer can be made to fit.
    if (RegQueryValueExA(Key, Name.c_str(), nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS) return false;
    // Anything above 1 MiB counts as unreadable.
    if (Size > (1u << 20)) return false;
    // The extra byte keeps the buffer non-empty for a zero-length value, so the second call still
    // gets a real pointer.
    Data.assign(Size + 1, '\0');
    DWORD Got = Size;
    // If the value has grown since the first call, this one fails and the value counts as
    // unreadable.
    if (RegQueryValueExA(Key, Name.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Data.data()), &Got) != ERROR_SUCCESS)
        return false;
    // Drops the extra byte, and any tail left when the value shrank between the calls. The data
    // may therefore lack a closing zero.
    Data.resize(std::min<DWORD>(Got, Size));
    return true;
}
}  // namespace

TRegistry::TRegistry() = default;

TRegistry::TRegistry(REGSAM Access) : FAccess(Access) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY Value) {
    // Setting the same root again keeps the current key open.
    if (FRootKey == Value) return;
    // The open key and its path belong to the old root, so they cannot outlive the change.
    CloseKey();
    FRootKey = Value;
}

// Opens a key without touching the current one. The caller must close the returned handle; null
// means the key could not be opened.
HKEY TRegistry::GetKey(const std::string& Key, bool ReadOnly) {
    // With "Software\App" as the current key, "Sub" means Software\App\Sub, while "\Sub" means Sub
    // directly below the root. Without a current key both start at the root.
    bool Relative = Key.empty() || Key[0] != '\\';
    HKEY Base = (Relative && FCurrentKey) ? FCurrentKey : FRootKey;
    HKEY Result = nullptr;
    if (RegOpenKeyExA(Base, StripLeadingDelim(Key).c_str(), 0, ReadOnly ? KEY_READ : FAccess, &Result) != ERROR_SUCCESS)
        return nullptr;
    return Result;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
    bool Relative = Key.empty() || Key[0] != '\\';
    HKEY Base = (Relative && FCurrentKey) ? FCurrentKey : FRootKey;
    HKEY Result = nullptr;
    std::string S = StripLeadingDelim(Key);
    LONG R;
    if (CanCreate) {
        DWORD Disp;
        // Opens the key if it exists and creates it otherwise; Disp would tell which, but it is
        // not used.
        R = RegCreateKeyExA(Base, S.c_str(), 0, nullptr, 0, FAccess, nullptr, &Result, &Disp);
    } else {
        R = RegOpenKeyExA(Base, S.c_str(), 0, FAccess, &Result);
    }
    // On failure the previous key stays open and current.
    if (R != ERROR_SUCCESS) return false;
    // Worked out before CloseKey, which clears FCurrentPath. "Software" open and "App" asked for
    // gives "Software\App".
    std::string Path = (Relative && FCurrentKey) ? FCurrentPath + (FCurrentPath.empty() ? "" : "\\") + S : S;
    // Only now can the old key go: it may have been the Base of the call above.
    CloseKey();
    FCurrentKey = Result;
    FCurrentPath = Path;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& Key) {
    // Asks for KEY_READ instead of FAccess and never creates the key.
    HKEY Result = GetKey(Key, true);
    if (!Result) return false;
    bool Relative = Key.empty() || Key[0] != '\\';
    std::string S = StripLeadingDelim(Key);
    std::string Path = (Relative && FCurrentKey) ? FCurrentPath + (FCurrentPath.empty() ? "" : "\\") + S : S;
    // As in OpenKey, the old key is closed only after the new one is open and the path is built.
    CloseKey();
    FCurrentKey = Result;
    FCurrentPath = Path;
    return true;
}

// Harmless when nothing is open. Afterwards the value methods work on the root key itself.
void TRegistry::CloseKey() {
    if (FCurrentKey) RegCloseKey(FCurrentKey);
    FCurrentKey = nullptr;
    FCurrentPath.clear();
}

// Tries to open the key for reading, so a key that exists but may not be read also gives false.
bool TRegistry::KeyExists(const std::string& Key) {
    HKEY K = GetKey(Key, true);
    if (!K) return false;
    RegCloseKey(K);
    return true;
}

bool TRegistry::DeleteKey(const std::string& Key) {
    bool Relative = Key.empty() || Key[0] != '\\';
    HKEY Base = (Relative && FCurrentKey) ? FCurrentKey : FRootKey;
    // Windows refuses to delete a key that still has subkeys, which gives false here.
    return RegDeleteKeyA(Base, StripLeadingDelim(Key).c_str()) == ERROR_SUCCESS;
}

bool TRegistry::ValueExists(const std::string& Name) {
    // With no key open, the values are those of the root key; the other value methods follow the
    // same rule.
    HKEY K = FCurrentKey ? FCurrentKey : FRootKey;
    return RegQueryValueExA(K, Name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

TRegDataType TRegistry::GetDataType(const std::string& Name) {
    HKEY K = FCurrentKey ? FCurrentKey : FRootKey;
    DWORD Type = 0;
    // A missing value and a type with no counterpart in the enum, such as REG_MULTI_SZ, both give
    // rdUnknown.
    if (RegQueryValueExA(K, Name.c_str(), nullptr, &Type, nullptr, nullptr) != ERROR_SUCCESS) return TRegDataType::rdUnknown;
    switch (Type) {
        case REG_SZ: return TRegDataType::rdString;
        case REG_EXPAND_SZ: return TRegDataType::rdExpandString;
        case REG_DWORD: return TRegDataType::rdInteger;
        case REG_BINARY: return TRegDataType::rdBinary;
        default: return TRegDataType::rdUnknown;
    }
}

bool TRegistry::DeleteValue(const std::string& Name) {
    HKEY K = FCurrentKey ? FCurrentKey : FRootKey;
    return RegDeleteValueA(K, Name.c_str()) == ERROR_SUCCESS;
}

std::string TRegistry::ReadString(const std::string& Name) {
    HKEY K = FCurrentKey ? FCurrentKey : FRootKey;
    DWORD Type = 0;
    std::vector<char> Data;
    // Values that are too large or unreadable also come back as "", just like missing ones.
    if (!QueryValue(K, Name, Type, Data)) return std::string();
    // REG_EXPAND_SZ text is returned as stored, with names like %TEMP% not expanded.
    if (Type != REG_SZ && Type != REG_EXPAND_SZ) throw ERegistryException(Format("Invalid data type for '%s'", Name));
    std::string S(Data.data(), Data.size());
    // The stored bytes normally include the closing zero: four bytes "abc\0" become "abc".
    size_t Z = S.find('\0');
    if (Z != std::string::npos) S.resize(Z);
    return S;
}

int TRegistry::ReadInteger(const std::string& Name) {
    HKEY K = FCurrentKey ? FCurrentKey : FRootKey;
    DWORD Type = 0;
    std::vector<char> Data;
    // The size test protects the four-byte copy below from a REG_DWORD stored with too little
    // data.
    if (!QueryValue(K, Name, Type, Data) || Type != REG_DWORD || Data.size() < 4)
        throw ERegistryException(Format("Invalid data type for '%s'", Name));
    int32_t V;
    std::memcpy(&V, Data.data(), 4);
    return V;
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
    HKEY K = FCurrentKey ? FCurrentKey : FRootKey;
    if (RegSetValueExA(K, Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                       static_cast<DWORD>(Value.size() + 1)) != ERROR_SUCCESS)
        throw ERegistryException(Format("Failed to set data for '%s'", Name));
}

void TRegistry::WriteInteger(const std::string& Name, int Value) {
    HKEY K = FCurrentKey ? FCurrentKey : FRootKey;
    // Negative numbers survive the round trip: -1 is stored as 0xFFFFFFFF and ReadInteger turns it
    // back into -1.
    DWORD V = static_cast<DWORD>(Value);
    if (RegSetValueExA(K, Name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&V), sizeof(V)) != ERROR_SUCCESS)
        throw ERegistryException(Format("Failed to set data for '%s'", Name));
}

// ---------------------------------------------------------------------------------------
// TRegIniFile

TRegIniFile::TRegIniFile() = default;

TRegIniFile::TRegIniFile(const std::string& FileName) : FFileName(FileName) {
    // The first attempt asks for full access, which fails on a key the user may only read; the
    // second still makes its values readable.
    if (!OpenKey(FileName, true)) OpenKeyReadOnly(FileName);
}

// Returns a handle that the caller must close, or null, and leaves the current key alone. Unlike
// in GetKey, a leading backslash does not lead back to the root: "\Sub" and "Sub" are the same
// section.
HKEY TRegIniFile::OpenSection(const std::string& Section, bool CanCreate) {
    HKEY Base = FCurrentKey ? FCurrentKey : FRootKey;
    HKEY K = nullptr;
    std::string S = StripLeadingDelim(Section);
    if (S.empty()) {
        // An empty section means the base key itself. Opening it again gives callers a handle they
        // can close like any other, without closing FCurrentKey.
        if (RegOpenKeyExA(Base, nullptr, 0, CanCreate ? FAccess : KEY_READ, &K) != ERROR_SUCCESS) return nullptr;
        return K;
    }
    if (CanCreate) {
        DWORD Disp;
        if (RegCreateKeyExA(Base, S.c_str(), 0, nullptr, 0, FAccess, nullptr, &K, &Disp) != ERROR_SUCCESS) return nullptr;
    } else if (RegOpenKeyExA(Base, S.c_str(), 0, KEY_READ, &K) != ERROR_SUCCESS) {
        return nullptr;
    }
    return K;
}

bool TRegIniFile::ReadText(const std::string& Section, const std::string& Ident, std::string& Text) {
    HKEY K = OpenSection(Section, false);
    if (!K) return false;
    DWORD Type = 0;
    std::vector<char> Data;
    bool Ok = QueryValue(K, Ident, Type, Data);
    // Closed before the result is examined, so no way out leaks the handle.
    RegCloseKey(K);
    // Only strings are read; any other type counts as missing.
    if (!Ok || (Type != REG_SZ && Type != REG_EXPAND_SZ)) return false;
    Text.assign(Data.data(), Data.size());
    size_t Z = Text.find('\0');
    if (Z != std::string::npos) Text.resize(Z);
    return true;
}

std::string TRegIniFile::ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) {
    std::string S;
    // A value that exists but is empty gives "", not Default.
    return ReadText(Section, Ident, S) ? S : Default;
}

int TRegIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int Default) {
    std::string S;
    // A REG_DWORD, such as the two-argument WriteInteger stores, is not a string and so gives
    // Default here.
    return ReadText(Section, Ident, S) ? StrToIntDef(S, Default) : Default;
}

bool TRegIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
    // Any whole number but 0 is true, so "2" reads as true, while the text "yes" gives Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
    HKEY K = OpenSection(Section, true);
    if (!K) throw ERegistryException(Format("Failed to set data for '%s'", Ident));
    LONG R = RegSetValueExA(K, Ident.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                            static_cast<DWORD>(Value.size() + 1));
    // Closed before the check below, which may throw.
    RegCloseKey(K);
    if (R != ERROR_SUCCESS) throw ERegistryException(Format("Failed to set data for '%s'", Ident));
}

void TRegIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int Value) {
    // Written as text because ReadInteger here accepts only strings: 42 is stored as "42".
    WriteString(Section, Ident, IntToStr(Value));
}

void TRegIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
    // Uses the digits that ReadBool can parse.
    WriteString(Section, Ident, Value ? "1" : "0");
}

void TRegIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
    HKEY K = OpenSection(Section, false);
    if (!K) return;
    RegDeleteValueA(K, Ident.c_str());
    RegCloseKey(K);
}
