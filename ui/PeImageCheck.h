#pragma once
// Whether bytes are a whole 32-bit Windows program, before a downloaded build is trusted as one.
#include <cstddef>

// True for a complete PE i386 executable: "MZ" header, e_lfanew past that header and inside the file, "PE\0\0", machine
// 0x14C, the executable-image flag and not a DLL, a 32-bit optional header (magic 0x10B) inside
// the file, at least one section, and the section table and every section's raw data inside the
// file. An error page or a cut download fails.
bool IsCompletePeI386(const unsigned char* bytes, size_t size);
