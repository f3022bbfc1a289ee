# Native build: the portable sources and their tests under the sanitizers.
set(MORVANE_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${MORVANE_SANITIZERS})
add_link_options(${MORVANE_SANITIZERS})
# morvane_portable was made before these directory options existed: it needs them as its own.
target_compile_options(morvane_portable PRIVATE ${MORVANE_SANITIZERS})
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # The fuzz build: coverage for libFuzzer in every portable source.
  add_compile_options(-fsanitize=fuzzer-no-link)
  target_compile_options(morvane_portable PRIVATE -fsanitize=fuzzer-no-link)
endif()
