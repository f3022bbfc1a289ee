#include <gtest/gtest.h>

#include "install/uninstaller/SelfRemoval.h"

namespace {

TEST(SelfRemoval, RunsAboveTheInstallationWithRelativeNamesOnly) {
    const std::wstring wait = L"/d /q /c ping -n 3 127.0.0.1 >nul";
    const struct {
        const wchar_t* uninstaller;
        const wchar_t* folder;  // where the command runs
        const wchar_t* command; // what follows the wait
    } cases[] = {
        {L"C:\\u\\AppData\\Roaming\\ruvexal\\mrvnscmdone\\unists.exe", L"C:\\u\\AppData\\Roaming\\",
         L" & del /f /q \"ruvexal\\mrvnscmdone\\unists.exe\" & rmdir \"ruvexal\\mrvnscmdone\" & rmdir \"ruvexal\""},
        // A defined variable's name in the path stays in the folder, never in the command.
        {L"C:\\a%PATH%b\\ruvexal\\mrvnscmdone\\unists.exe", L"C:\\a%PATH%b\\",
         L" & del /f /q \"ruvexal\\mrvnscmdone\\unists.exe\" & rmdir \"ruvexal\\mrvnscmdone\" & rmdir \"ruvexal\""},
        {L"C:\\ruvexal\\mrvnscmdone\\unists.exe", L"C:\\",
         L" & del /f /q \"ruvexal\\mrvnscmdone\\unists.exe\" & rmdir \"ruvexal\\mrvnscmdone\" & rmdir \"ruvexal\""},
        // Not below the installation's own parent: only its folder goes.
        {L"D:\\Downloads\\game\\unists.exe", L"D:\\Downloads\\",
         L" & del /f /q \"game\\unists.exe\" & rmdir \"game\""},
        // Characters that are literal inside quotes are fine.
        {L"D:\\x\\卸载 ^(1) & b\\un ists.exe", L"D:\\x\\", L" & del /f /q \"卸载 ^(1) & b\\un ists.exe\" & rmdir \"卸载 ^(1) & b\""},
        // A folder the command processor would expand or end is never named: it stays.
        {L"C:\\ruvexal\\a%PATH%b\\unists.exe", L"C:\\ruvexal\\a%PATH%b\\", L" & del /f /q \"unists.exe\""},
        {L"C:\\x\\y!z\\unists.exe", L"C:\\x\\y!z\\", L" & del /f /q \"unists.exe\""},
        {L"C:\\unists.exe", L"C:\\", L" & del /f /q \"unists.exe\""},
    };
    for (const auto& c : cases) {
        SelfRemovalCommand command = SelfRemovalFor(c.uninstaller);
        EXPECT_EQ(command.currentFolder, c.folder) << c.uninstaller;
        EXPECT_EQ(command.arguments, wait + c.command) << c.uninstaller;
    }
    for (const wchar_t* refused : {L"C:\\ruvexal\\mrvnscmdone\\%PATH%.exe", L"C:\\x\\a\"b.exe", L"unists.exe", L""}) {
        EXPECT_EQ(SelfRemovalFor(refused).arguments, L"") << refused;
    }
}

} // namespace
