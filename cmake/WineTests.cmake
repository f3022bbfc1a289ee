# The Windows test executables and the Wine harness that runs them.
set(MORVANE_BIN ${CMAKE_BINARY_DIR}/bin)
set(MORVANE_TESTS ${CMAKE_SOURCE_DIR}/tests)

# Shared by the Windows tests: starting programs and waiting for them, scratch folders.
add_library(test_support STATIC ${MORVANE_TESTS}/win/TestSupport.cpp)
target_link_libraries(test_support PUBLIC morvane_win GTest::gtest)

add_executable(win_tests
  ${MORVANE_TESTS}/win/ShellPathsTest.cpp
  ${MORVANE_TESTS}/win/ProcessSearchTest.cpp
  ${MORVANE_TESTS}/win/ProfileFileTest.cpp
  ${MORVANE_TESTS}/win/PlatformHostTest.cpp
  ${MORVANE_TESTS}/win/FrameworkTest.cpp
  ${MORVANE_TESTS}/win/CrashHandlersTest.cpp
  ${MORVANE_TESTS}/win/NetBoundaryTest.cpp
  ${MORVANE_TESTS}/win/MachineIdentityTest.cpp
  ${MORVANE_TESTS}/win/StatStampRegistryTest.cpp
  ${MORVANE_TESTS}/win/UninstallListTest.cpp
  ${MORVANE_TESTS}/win/ShortcutsTest.cpp
  ${MORVANE_TESTS}/win/HttpTransportTest.cpp
  ${MORVANE_TESTS}/win/DownloadManagerTest.cpp
  ${MORVANE_TESTS}/win/StatisticsPingTest.cpp
  ${MORVANE_TESTS}/win/SocketTransportTest.cpp
  ${MORVANE_TESTS}/win/NetEncodersTest.cpp
  ${MORVANE_TESTS}/win/ZipExtractTest.cpp
  ${MORVANE_TESTS}/win/WebBrowserTest.cpp
  ${MORVANE_TESTS}/win/JSDispatchTest.cpp
  ${MORVANE_TESTS}/win/WebHostTest.cpp
  ${MORVANE_TESTS}/win/ClientDownloadsTest.cpp
  ${MORVANE_TESTS}/win/SkinDrawingTest.cpp
  ${MORVANE_TESTS}/win/DialogTest.cpp
  ${MORVANE_TESTS}/win/MainWndTest.cpp
  ${MORVANE_TESTS}/win/PortalPopupTest.cpp
  ${MORVANE_TESTS}/win/SettingsWindowsTest.cpp
  ${MORVANE_TESTS}/win/ModalScript.cpp
  ${MORVANE_TESTS}/win/GameWindowTest.cpp
  ${MORVANE_TESTS}/win/CacheCleanerTest.cpp
  ${MORVANE_TESTS}/win/HeartbeatTest.cpp
  ${MORVANE_TESTS}/win/PluginFilesTest.cpp
  ${MORVANE_TESTS}/win/TestResources.rc)
target_link_libraries(win_tests PRIVATE test_support GTest::gtest_main)
# The plug-in files are written from the client's own resource (win_tests carry none).
add_dependencies(win_tests morvane)
# The zip archives written at build time (tests/CMakeLists.txt).
add_dependencies(win_tests zip_fixtures)
target_compile_definitions(win_tests PRIVATE ${MORVANE_ZIP_DEFINITIONS})
# The PNG images of the skin drawing tests, written at build time and found by the resource compiler
# in their folder.
set(MORVANE_SKIN_FIXTURES ${CMAKE_BINARY_DIR}/skin-fixtures)
set(skin_fixture_script ${MORVANE_TESTS}/win/make-skin-fixtures.py)
add_custom_command(OUTPUT ${MORVANE_SKIN_FIXTURES}/strip.png ${MORVANE_SKIN_FIXTURES}/noise.png
  COMMAND python3 ${skin_fixture_script} ${MORVANE_SKIN_FIXTURES}
  DEPENDS ${skin_fixture_script}
  COMMENT "Writing the skin test images")
add_custom_target(skin_fixtures DEPENDS ${MORVANE_SKIN_FIXTURES}/strip.png ${MORVANE_SKIN_FIXTURES}/noise.png)
add_dependencies(win_tests skin_fixtures)
file(GLOB skin_images CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/skin/*.png)
set_source_files_properties(${MORVANE_TESTS}/win/TestResources.rc PROPERTIES
  INCLUDE_DIRECTORIES "${MORVANE_SKIN_FIXTURES};${CMAKE_SOURCE_DIR}/res"
  OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/res/Skin.rc;${CMAKE_SOURCE_DIR}/res/Windows.rc;${skin_images};${MORVANE_TESTS}/win/uninstaller-fixture.bin;${MORVANE_SKIN_FIXTURES}/strip.png;${MORVANE_SKIN_FIXTURES}/noise.png")

add_executable(e2e_tests ${MORVANE_TESTS}/e2e/StartupTest.cpp ${MORVANE_TESTS}/e2e/SelfUpdateTest.cpp
  ${MORVANE_TESTS}/e2e/UninstallerTest.cpp
  ${MORVANE_TESTS}/e2e/InstallTest.cpp
  ${MORVANE_TESTS}/e2e/SkinResourcesTest.cpp)
target_link_libraries(e2e_tests PRIVATE test_support version GTest::gtest_main)
add_dependencies(e2e_tests morvane unists sleeper_helper morvane_update)

# Small programs the tests start.
add_executable(sleeper_helper ${MORVANE_TESTS}/helpers/SleeperHelper.cpp)
target_link_options(sleeper_helper PRIVATE -municode)
add_executable(crash_helper ${MORVANE_TESTS}/helpers/CrashHelper.cpp)
target_link_libraries(crash_helper PRIVATE morvane_win)
target_link_options(crash_helper PRIVATE -municode)
add_executable(hotkey_holder ${MORVANE_TESTS}/helpers/HotKeyHolderHelper.cpp)
target_link_options(hotkey_holder PRIVATE -municode)
add_dependencies(win_tests sleeper_helper crash_helper hotkey_holder)

set_target_properties(morvane portable_tests win_tests e2e_tests sleeper_helper crash_helper hotkey_holder
  PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MORVANE_BIN})

# The harness: one Wine prefix per build folder, made once; one X display for the run, started
# and stopped by its PID.
set(scripts ${CMAKE_SOURCE_DIR}/scripts)
add_test(NAME wine_prefix COMMAND ${scripts}/wine-prefix.sh ${MORVANE_WINE_STATE})
add_test(NAME wine_stop COMMAND ${scripts}/wine-prefix.sh --stop ${MORVANE_WINE_STATE})
add_test(NAME display_start COMMAND ${scripts}/xvfb.sh start ${MORVANE_WINE_STATE})
add_test(NAME display_stop COMMAND ${scripts}/xvfb.sh stop ${MORVANE_WINE_STATE})
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 180)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)
set_tests_properties(display_start PROPERTIES FIXTURES_SETUP display)
set_tests_properties(display_stop PROPERTIES FIXTURES_CLEANUP display)

# One Wine process per test executable: each process start costs about a second.
add_test(NAME portable_tests COMMAND portable_tests)
add_test(NAME win_tests COMMAND win_tests)
add_test(NAME e2e_tests COMMAND e2e_tests)
set_tests_properties(portable_tests win_tests e2e_tests PROPERTIES
  FIXTURES_REQUIRED "wine;display" TIMEOUT 300)
# The tests that depend on the time zone, once more in a zone with daylight saving: Wine gives a
# process the zone of its Unix TZ variable (a POSIX rule: no zone files needed).
add_test(NAME win_tests_dst_zone COMMAND win_tests --gtest_filter=ZipExtractInZone.*)
set_tests_properties(win_tests_dst_zone PROPERTIES FIXTURES_REQUIRED "wine;display" TIMEOUT 120
  ENVIRONMENT "TZ=CET-1CEST,M3.5.0,M10.5.0/3;MORVANE_DST_ZONE=1")

# Loopback servers of the tests: the stand-in platform (statistics pings, installation), the HTTP
# test server (WinInet transport, download manager) and the scripted raw server (socket transport).
set(platform_script ${CMAKE_SOURCE_DIR}/tools/platform_server.py)
set(http_script ${MORVANE_TESTS}/servers/http_test_server.py)
set(raw_script ${MORVANE_TESTS}/servers/raw_http_server.py)
# Programs the stand-in platform offers for download ("/clients/NAME"): MORVANE_PLATFORM_FILES.
file(MAKE_DIRECTORY ${MORVANE_PLATFORM_FILES})
set(platform_files ${MORVANE_PLATFORM_FILES})
foreach(server platform http raw)
  set(folder ${MORVANE_WINE_STATE}/${server}-server)
  set(script ${${server}_script})
  add_test(NAME ${server}_server_start
    COMMAND ${MORVANE_TESTS}/scripts/server-fixture.sh start ${folder} ${script} ${${server}_files})
  add_test(NAME ${server}_server_stop COMMAND ${MORVANE_TESTS}/scripts/server-fixture.sh stop ${folder})
  set_tests_properties(${server}_server_start PROPERTIES FIXTURES_SETUP ${server}_server)
  set_tests_properties(${server}_server_stop PROPERTIES FIXTURES_CLEANUP ${server}_server)
  set_property(TEST win_tests e2e_tests APPEND PROPERTY FIXTURES_REQUIRED ${server}_server)
  string(TOUPPER ${server} upper)
  set_property(TEST win_tests e2e_tests APPEND PROPERTY ENVIRONMENT MORVANE_${upper}_SERVER=${folder})
endforeach()

# The client needs no mingw DLL beside it.
add_test(NAME client_imports_only_system_dlls
  COMMAND ${MORVANE_TESTS}/scripts/check-imports.sh i686-w64-mingw32-objdump $<TARGET_FILE:morvane>)

# The main window once more as on a Chinese Windows: Wine takes code page 936 from the locale.
add_test(NAME win_tests_zh_CN COMMAND win_tests --gtest_filter=MainWnd*:TrayMenu*)
add_test(NAME e2e_tests_zh_CN COMMAND e2e_tests --gtest_filter=InstalledClientTest.*)
set_tests_properties(win_tests_zh_CN e2e_tests_zh_CN PROPERTIES
  FIXTURES_REQUIRED "wine;display;platform_server" TIMEOUT 300
  ENVIRONMENT "LANG=zh_CN.UTF-8;LC_ALL=zh_CN.UTF-8;MORVANE_EXPECT_ACP=936;MORVANE_PLATFORM_SERVER=${MORVANE_WINE_STATE}/platform-server")
