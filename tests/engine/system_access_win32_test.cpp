// The registry and service primitives against Wine's real registry and service manager, in the test prefix.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/wide_text.h"
#include "engine/system_access.h"

namespace {

// A test-only key under HKCU, deleted before and after each fixture test, so every test starts
// without it.
const std::wstring kKey = L"Software\\QelSystemAccessTest";

// Writes raw bytes of any type, so the tests can store what the primitives themselves never write.
void rawSet(const std::wstring& key, const std::wstring& name, DWORD type, const void* data, DWORD bytes) {
    HKEY h = nullptr;
    // Opened in the 64-bit view so the raw values land in the same place the primitives read.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr,
                              &h, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(h, name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
    RegCloseKey(h);
}

class SystemAccess : public ::testing::Test {
protected:
    // The delete result is ignored, since the key is usually absent.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str()); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str()); }
};

TEST_F(SystemAccess, DwordAndStringRoundTripThroughMissingIntermediateKeys) {
    // Neither `a` nor `b` exists yet, so the writes must create intermediate keys.
    const std::wstring deep = kKey + L"\\a\\b";
    // The largest 32-bit value, to show no sign or width loss on the round trip.
    ASSERT_TRUE(regWriteDword(RegistryHive::HKCU, deep, L"D", 0xFFFFFFFFu));
    ASSERT_TRUE(regWriteString(RegistryHive::HKCU, deep, L"S", L"SwapEffectUpgradeEnable=1;\u00e9"));
    uint32_t d = 0;
    std::wstring s;
    EXPECT_TRUE(regReadDword(RegistryHive::HKCU, deep, L"D", d));
    EXPECT_EQ(d, 0xFFFFFFFFu);
    EXPECT_TRUE(regReadString(RegistryHive::HKCU, deep, L"S", s));
    EXPECT_EQ(s, L"SwapEffectUpgradeEnable=1;\u00e9");

    // The same values seen from HKLM's side are absent: the hive is honoured.
    EXPECT_FALSE(regReadDword(RegistryHive::HKLM, deep, L"D", d));
}

TEST_F(SystemAccess, TypeMismatchesReadFalseAndLeaveTheOutputAlone) {
    ASSERT_TRUE(regWriteString(RegistryHive::HKCU, kKey, L"Text", L"1"));
    ASSERT_TRUE(regWriteDword(RegistryHive::HKCU, kKey, L"Number", 7));
    const wchar_t expand[] = L"%TEMP%";
    rawSet(kKey, L"Expand", REG_EXPAND_SZ, expand, sizeof(expand));
    // Four characters plus the implicit terminator give the double-NUL ending a multi-string
    // needs; `sizeof` counts all five.
    const wchar_t multi[] = L"a\0b\0";
    rawSet(kKey, L"Multi", REG_MULTI_SZ, multi, sizeof(multi));

    // Sentinels: a failed read must leave 42 and "untouched" unchanged.
    uint32_t d = 42;
    EXPECT_FALSE(regReadDword(RegistryHive::HKCU, kKey, L"Text", d));
    EXPECT_EQ(d, 42u);
    std::wstring s = L"untouched";
    EXPECT_FALSE(regReadString(RegistryHive::HKCU, kKey, L"Number", s));
    EXPECT_FALSE(regReadString(RegistryHive::HKCU, kKey, L"Multi", s));
    EXPECT_FALSE(regReadString(RegistryHive::HKCU, kKey, L"Missing", s));
    EXPECT_EQ(s, L"untouched");

    // The REG_SZ filter lets an expandable string through, already expanded, as the system reads it.
    EXPECT_TRUE(regReadString(RegistryHive::HKCU, kKey, L"Expand", s));
    // No `%` remains, so the variable was replaced during the read.
    EXPECT_EQ(s.find(L'%'), std::wstring::npos);
}

TEST_F(SystemAccess, StringReadsStopAtEmbeddedNulAndEmptyStringReadsTrue) {
    const wchar_t withNul[] = L"before\0after";
    // `sizeof` includes "after" and both NULs, so the stored data goes past the embedded NUL.
    rawSet(kKey, L"Nul", REG_SZ, withNul, sizeof(withNul));
    const wchar_t empty[] = L"";
    // Stores a single NUL terminator as the whole value.
    rawSet(kKey, L"Empty", REG_SZ, empty, sizeof(empty));

    std::wstring s;
    EXPECT_TRUE(regReadString(RegistryHive::HKCU, kKey, L"Nul", s));
    EXPECT_EQ(s, L"before");
    // Set to non-empty first, so the check shows that the read cleared it.
    s = L"x";
    EXPECT_TRUE(regReadString(RegistryHive::HKCU, kKey, L"Empty", s));
    EXPECT_EQ(s, L"");
}

TEST_F(SystemAccess, DeletingAMissingKeyOrValueIsSuccess) {
    // The key itself is missing, and that still counts as success.
    EXPECT_TRUE(regDeleteValue(RegistryHive::HKCU, kKey + L"\\NoSuchKey", L"V"));
    ASSERT_TRUE(regWriteDword(RegistryHive::HKCU, kKey, L"Present", 1));
    EXPECT_TRUE(regDeleteValue(RegistryHive::HKCU, kKey, L"NoSuchValue"));
    EXPECT_TRUE(regDeleteValue(RegistryHive::HKCU, kKey, L"Present"));
    uint32_t d = 0;
    EXPECT_FALSE(regReadDword(RegistryHive::HKCU, kKey, L"Present", d));
}

TEST_F(SystemAccess, OutOfRangeHiveOpensCurrentUser) {
    // 9 is outside the enum; the read through HKCU shows the write landed there.
    ASSERT_TRUE(regWriteDword(static_cast<RegistryHive>(9), kKey, L"Stray", 5));
    uint32_t d = 0;
    EXPECT_TRUE(regReadDword(RegistryHive::HKCU, kKey, L"Stray", d));
    EXPECT_EQ(d, 5u);
}

TEST_F(SystemAccess, WritesReachTheSixtyFourBitView) {
    ASSERT_TRUE(regWriteDword(RegistryHive::HKLM, L"SOFTWARE\\QelViewTest", L"V", 3));
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\QelViewTest", 0, KEY_READ | KEY_WOW64_64KEY, &h),
              ERROR_SUCCESS);
    RegCloseKey(h);
    // The same path in the 32-bit view must not exist, so the write did not go to the redirected
    // location.
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\QelViewTest", 0, KEY_READ | KEY_WOW64_32KEY, &h),
              ERROR_SUCCESS);
    // This key lies outside `kKey`, so TearDown would not delete it.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\QelViewTest");
}

TEST(ServiceAccess, StartTypeSetQueriedAndStopRequested) {
    const std::wstring name = L"QelFixtureSvc";
    ASSERT_NE(serviceQueryStartType(name), -1) << "the test prefix creates this service";
    // Each set is followed by a query, so a set that reports success without changing anything is
    // caught.
    ASSERT_TRUE(serviceSetStartType(name, 4));
    EXPECT_EQ(serviceQueryStartType(name), 4);
    ASSERT_TRUE(serviceSetStartType(name, 2));
    EXPECT_EQ(serviceQueryStartType(name), 2);
    ASSERT_TRUE(serviceSetStartType(name, 3));
    EXPECT_EQ(serviceQueryStartType(name), 3);
    // The fixture never runs, so the service manager refuses the stop; the request itself must not hang.
    EXPECT_FALSE(serviceStop(name));
}

TEST(ServiceAccess, UnknownServiceGivesMinusOneAndFalse) {
    EXPECT_EQ(serviceQueryStartType(L"QelNoSuchService"), -1);
    EXPECT_FALSE(serviceSetStartType(L"QelNoSuchService", 4));
    EXPECT_FALSE(serviceStop(L"QelNoSuchService"));
}

TEST(ServiceAccess, InvalidStartTypeIsRefusedByTheSystem) {
    // The set fails, and the query shows that the start type did not become 9.
    EXPECT_FALSE(serviceSetStartType(L"QelFixtureSvc", 9));
    EXPECT_NE(serviceQueryStartType(L"QelFixtureSvc"), 9);
}

TEST(WideText, EmbeddedNulAndMultiByteSurvive) {
    // The explicit length 7 keeps the embedded NUL; without it the string would end after "a". The
    // seven bytes are one ASCII byte, one NUL, two bytes for é and three for the dash, which
    // become four wide units.
    const std::string text("a\0\xC3\xA9\xE2\x80\x94", 7);
    const std::wstring wide = toWide(text);
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_EQ(wide[1], L'\0');
    EXPECT_EQ(wide[2], L'\u00e9');
    EXPECT_EQ(wide[3], L'\u2014');
    EXPECT_EQ(toUtf8(wide), text);
    // An empty input gives an empty result rather than a lone terminator.
    EXPECT_TRUE(toWide("").empty());
}

}  // namespace
