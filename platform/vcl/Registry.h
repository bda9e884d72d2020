// Registry access: TRegistry on one root key and TRegIniFile, which reads and writes values
// as "sections" (key paths below the root, or below the file key) and "idents" (value names).
#pragma once

#include <windows.h>

#include <string>

#include "platform/vcl/Classes.h"

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry : public TObject {
public:
    // Root HKEY_CURRENT_USER, full access.
    TRegistry();
    explicit TRegistry(REGSAM Access);
    ~TRegistry() override;

    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY Value);
    HKEY CurrentKey() const { return FCurrentKey; }
    const std::string& CurrentPath() const { return FCurrentPath; }

    // Opens Key below the root (or, without a leading "\", below the current key).
    bool OpenKey(const std::string& Key, bool CanCreate);
    bool OpenKeyReadOnly(const std::string& Key);
    void CloseKey();
    bool KeyExists(const std::string& Key);
    bool DeleteKey(const std::string& Key);

    bool ValueExists(const std::string& Name);
    TRegDataType GetDataType(const std::string& Name);
    bool DeleteValue(const std::string& Name);
    // A value of another type raises ERegistryException ("Invalid data type for '%s'"); a
    // missing string value reads as "", a missing integer raises the same.
    std::string ReadString(const std::string& Name);
    int ReadInteger(const std::string& Name);
    bool ReadBool(const std::string& Name) { return ReadInteger(Name) != 0; }
    void WriteString(const std::string& Name, const std::string& Value);
    void WriteInteger(const std::string& Name, int Value);
    void WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

protected:
    HKEY GetKey(const std::string& Key, bool ReadOnly);

    HKEY FRootKey = HKEY_CURRENT_USER;
    HKEY FCurrentKey = nullptr;
    std::string FCurrentPath;
    REGSAM FAccess = KEY_ALL_ACCESS;
};

// Reads never raise: a missing key or value, a value of another registry type, or (for the
// numbers) a string that is not a whole number gives the default.
class TRegIniFile : public TRegistry {
public:
    // The root key itself (HKEY_CURRENT_USER).
    TRegIniFile();
    // The key FileName below HKEY_CURRENT_USER, created when missing (opened read-only when it cannot be).
    explicit TRegIniFile(const std::string& FileName);

    const std::string& FileName() const { return FFileName; }

    using TRegistry::DeleteKey;
    using TRegistry::ReadBool;
    using TRegistry::ReadInteger;
    using TRegistry::ReadString;
    using TRegistry::WriteBool;
    using TRegistry::WriteInteger;
    using TRegistry::WriteString;

    std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default);
    // Integers are kept as strings.
    int ReadInteger(const std::string& Section, const std::string& Ident, int Default);
    bool ReadBool(const std::string& Section, const std::string& Ident, bool Default);
    void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
    void WriteInteger(const std::string& Section, const std::string& Ident, int Value);
    void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
    void DeleteKey(const std::string& Section, const std::string& Ident);

private:
    HKEY OpenSection(const std::string& Section, bool CanCreate);
    // The string value's text up to its first zero; false when it is missing or not a string.
    bool ReadText(const std::string& Section, const std::string& Ident, std::string& Text);

    std::string FFileName;
};
