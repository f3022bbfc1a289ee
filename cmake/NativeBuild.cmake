# Native build: the portable sources and their tests under the sanitizers.
set(MORVANE_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${MORVANE_SANITIZERS})
add_link_options(${MORVANE_SANITIZERS})
