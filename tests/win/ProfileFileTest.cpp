/*
 * Checks reads of the settings file through a table of typed keys, each with its own default: a
 * missing file or key reads the default, a present value wins even when empty, each read goes to
 * disk, and text reads are cut at a capacity. It also checks the main-window config routines and
 * where the two settings files live.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include "app/ConfigFiles.h"
#include "app/ConfigKeys.h"
#include "app/ProfileFile.h"
#include "install/ShellPaths.h"
#include "tests/win/TestSupport.h"

namespace {

using namespace staticini;

// Every text and integer key of the table, so each default gets checked.
const TextKey kTextKeys[] = {kInner, kKey, kUid, kGid, kDName, kHotkey, kHotName, kFilename, kShortcut,
                             kUname, kUversion};
const IntKey kIntKeys[] = {kStart, kInstall, kCloseType, kAutoStart, kYear, kMonth, kDay};

TEST(ProfileFile, MissingFileOrKeyReadsAsTheTableDefault) {
    ScratchFolder scratch;
    std::wstring missingFile = scratch.Path() + L"static.ini";
    std::wstring otherKeysOnly = scratch.Path() + L"other.ini";
    // The file has other keys in the section and the same key in another section, so a default
    // must still come back.
    ASSERT_TRUE(WriteTextFile(otherKeysOnly, "[mrvn]\r\nunrelated=1\r\n[other]\r\nhotkey=5\r\n"));

    for (const std::wstring& path : {missingFile, otherKeysOnly}) {
        for (const TextKey& key : kTextKeys) EXPECT_EQ(ReadKey(path, kSection, key), key.readDefault) << key.name;
        for (const IntKey& key : kIntKeys) EXPECT_EQ(ReadKey(path, kSection, key), key.readDefault) << key.name;
    }
    // The defaults that other processes rely on.
    EXPECT_EQ(ReadKey(missingFile, kSection, kHotkey), L"121");
    EXPECT_EQ(ReadKey(missingFile, kSection, kHotName), L"F10");
    EXPECT_EQ(ReadKey(missingFile, kSection, kStart), -1);
    EXPECT_EQ(ReadKey(missingFile, kSection, kYear), 0);
}

TEST(ProfileFile, PresentValuesWinOverDefaultsAndEmptyStaysEmpty) {
    ScratchFolder scratch;
    std::wstring path = scratch.Path() + L"static.ini";
    ASSERT_TRUE(WriteTextFile(path, "[mrvn]\r\nhotkey=\r\ninner=1\r\nstart=1\r\nCloseType=1\r\n"));

    // An empty "hotkey" means no boss key; it must not read as the default "121".
    EXPECT_EQ(ReadKey(path, kSection, kHotkey), L"");
    EXPECT_EQ(ReadKey(path, kSection, kInner), L"1");
    EXPECT_EQ(ReadKey(path, kSection, kStart), 1);
    EXPECT_EQ(ReadKey(path, kSection, kCloseType), 1);
}

TEST(ProfileFile, EveryReadGoesToTheFile) {
    ScratchFolder scratch;
    std::wstring path = scratch.Path() + L"static.ini";
    // The value is written, then the file is changed directly; the next read must see the change,
    // so nothing may be cached.
    ASSERT_TRUE(WriteProfileText(path, kSection, kUversion.name, L"1002"));
    EXPECT_EQ(ReadKey(path, kSection, kUversion), L"1002");
    // Another process changes the file behind our back.
    ASSERT_TRUE(WriteTextFile(path, "[mrvn]\r\nuversion=\r\n"));
    EXPECT_EQ(ReadKey(path, kSection, kUversion), L"");
}

TEST(ProfileFile, TextReadsStopAtTheirCapacity) {
    ScratchFolder scratch;
    std::wstring path = scratch.Path() + L"static.ini";
    std::wstring longValue(300, L'x');
    ASSERT_TRUE(WriteProfileText(path, kSection, kFilename.name, longValue));
    // The capacity counts the terminating null, so a 300-character value reads back as
    // kTextCapacity - 1 characters, and a smaller capacity passed in cuts the same way.
    EXPECT_EQ(ReadKey(path, kSection, kFilename), std::wstring(kTextCapacity - 1, L'x'));
    EXPECT_EQ(ReadKey(path, kSection, kFilename, kMarkerCapacity).size(), kMarkerCapacity - 1);
}

TEST(ConfigFiles, MainWindowRoutinesKeepTheEmptyPathRule) {
    ScratchFolder scratch;
    std::wstring path = scratch.Path() + L"static.ini";

    EXPECT_TRUE(WriteConfigInt(path, kCloseType.name, -5));
    EXPECT_NE(ReadWholeFile(path).find("CloseType=-5"), std::string::npos);
    // Integers are written as decimal text, so reading back as text gives "-5"; a missing key
    // gives the default passed in.
    EXPECT_EQ(ReadConfigText(path, kCloseType.name, L"d"), L"-5");
    EXPECT_EQ(ReadConfigText(path, kHotName.name, L"F10"), L"F10");

    // An empty path reads as empty text, not the default, and writes to it fail.
    EXPECT_EQ(ReadConfigText(L"", kHotName.name, L"F10"), L"");
    EXPECT_FALSE(WriteConfigInt(L"", kCloseType.name, 1));
}

TEST(ConfigFiles, PathsOfTheTwoFiles) {
    EXPECT_EQ(StaticIniPath(), ProgramFolder() + L"static.ini");

    // The folder is removed first so the test sees DataDatPath create it.
    std::wstring folder = SpecialFolderPath(CSIDL_APPDATA) + L"\\kivwd\\";
    RemoveTree(folder);
    ASSERT_FALSE(PathExists(folder));
    EXPECT_EQ(DataDatPath(), folder + L"data.dat");
    EXPECT_TRUE(PathExists(folder)) << "the folder is made when the path is built";
}

} // namespace
