# The journey test: the real client and uninstaller, the stand-in page control and the stand-in
# platform, in a fresh Wine prefix per run, three runs in a row.
add_executable(journey_tests
  ${MORVANE_TESTS}/journey/JourneyTest.cpp
  ${MORVANE_TESTS}/journey/HostCommand.cpp
  ${MORVANE_TESTS}/journey/PageTargets.cpp
  ${CMAKE_SOURCE_DIR}/tools/pagecontrol/PageFonts.cpp)
target_link_libraries(journey_tests PRIVATE test_support pagemodel wininet GTest::gtest_main)
target_compile_definitions(journey_tests PRIVATE MORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
set_target_properties(journey_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MORVANE_BIN})

# The client as the platform offers it for download: "CHANNEL_NAME.exe".
set(journey_download ${MORVANE_PLATFORM_FILES}/kiv_1.exe)
add_custom_command(OUTPUT ${journey_download}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:morvane> ${journey_download}
  DEPENDS morvane
  COMMENT "Offering the client for download on the stand-in platform")
add_custom_target(journey_download ALL DEPENDS ${journey_download})
add_dependencies(journey_tests morvane unists pagecontrol journey_download)

set(journey_state ${CMAKE_BINARY_DIR}/journey)
set(journey_script ${MORVANE_TESTS}/journey/journey.sh)
add_test(NAME journey_prefix COMMAND ${journey_script} prepare ${journey_state} $<TARGET_FILE:pagecontrol>)
set_tests_properties(journey_prefix PROPERTIES FIXTURES_SETUP journey_pristine TIMEOUT 180)
foreach(run 1 2 3)
  add_test(NAME journey_${run}
    COMMAND ${journey_script} run ${journey_state} ${run} $<TARGET_FILE:journey_tests> ${MORVANE_PLATFORM_FILES})
  set_tests_properties(journey_${run} PROPERTIES FIXTURES_REQUIRED journey_pristine TIMEOUT 420 RUN_SERIAL TRUE)
endforeach()
