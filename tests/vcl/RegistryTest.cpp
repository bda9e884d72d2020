// The registry INI class on HKEY_CURRENT_USER.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/vcl/Registry.h"

namespace {

const char* kKey = "Software\\PixtoneTests\\General";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Creates the key or opens it if it is already there. The handle stays open for the whole
        // test and is closed in TearDown before the key is deleted.
        RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Key, nullptr);
    }
    void TearDown() override {
        RegCloseKey(Key);
        // RegDeleteKey refuses a key that still has subkeys, so the inner key goes first and its
        // parent after it.
        RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\PixtoneTests");
    }
    void SetString(const char* Name, const char* Value) {
        // The size of a REG_SZ value includes the terminating zero, hence the + 1.
        RegSetValueExA(Key, Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value), static_cast<DWORD>(strlen(Value) + 1));
    }
    HKEY Key = nullptr;
};

TEST_F(RegistryTest, ReadBoolTakesAWholeNumberStringAndDefaultsOtherwise) {
    SetString("One", "1");
    SetString("Two", "2");
    SetString("Zero", "0");
    SetString("Text", "yes");
    DWORD V = 1;
    RegSetValueExA(Key, "Dword", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&V), sizeof(V));
    // Built without a base path, so each section name below is a full path under
    // HKEY_CURRENT_USER.
    TRegIniFile Ini;
    // "Missing" appears with both defaults to show that the caller's default comes back. "Dword"
    // holds 1, yet reads as the default false.
    struct {
        const char* Ident;
        bool Default;
        bool Expected;
    } Cases[] = {
        {"One", false, true},    {"Two", false, true},    {"Zero", true, false},
        {"Text", false, false},  {"Dword", false, false},  // another registry type does not count
        {"Missing", false, false}, {"Missing", true, true},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(Ini.ReadBool(kKey, C.Ident, C.Default), C.Expected) << C.Ident;
    EXPECT_FALSE(Ini.ReadBool("Software\\PixtoneTests\\NoSuchKey", "One", false));
    EXPECT_EQ(Ini.ReadInteger(kKey, "Two", 0), 2);
    EXPECT_EQ(Ini.ReadString(kKey, "Text", ""), "yes");
}

TEST_F(RegistryTest, WritesAreReadBack) {
    // With a base path, the section "General" leads to the same key as kKey.
    TRegIniFile Ini("Software\\PixtoneTests");
    Ini.WriteInteger("General", "Count", 42);
    Ini.WriteBool("General", "Flag", true);
    EXPECT_EQ(Ini.ReadInteger("General", "Count", 0), 42);
    EXPECT_TRUE(Ini.ReadBool("General", "Flag", false));
    TRegistry R;
    ASSERT_TRUE(R.OpenKeyReadOnly(kKey));
    // WriteInteger stores the number as text. TRegIniFile turns it back into a number, while
    // TRegistry's ReadInteger throws on a string value.
    EXPECT_EQ(R.GetDataType("Count"), TRegDataType::rdString);
    EXPECT_EQ(R.ReadString("Count"), "42");
    EXPECT_THROW(R.ReadInteger("Count"), ERegistryException);
}

}  // namespace
