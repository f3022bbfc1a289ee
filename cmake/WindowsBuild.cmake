# Windows build: Unicode, static run-time, tests run under Wine.
add_compile_definitions(UNICODE _UNICODE WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0800
                        PSAPI_VERSION=1 NOMINMAX)
# No mingw DLL beside the executable: libgcc, libstdc++ and winpthread are linked in.
add_link_options(-static -static-libgcc -static-libstdc++)
add_compile_options(-ffunction-sections -fdata-sections)

# Windows code: framework, shell routines and every role of the client.
add_library(morvane_win STATIC)
target_link_libraries(morvane_win PUBLIC morvane_portable
  ole32 oleaut32 uuid shell32 shlwapi user32 gdi32 gdiplus psapi advapi32 comctl32)
morvane_warnings(morvane_win)

# Tests run under Wine in a prefix of this build folder (see scripts/wine-run.sh).
set(MORVANE_WINE_STATE ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${MORVANE_WINE_STATE})
