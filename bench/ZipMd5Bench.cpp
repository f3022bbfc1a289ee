// Times the client's zip extraction and MD5 on given files; bench/run-zip-md5.sh compares them
// with Info-ZIP unzip and md5sum.
//   zip_md5_bench extract ARCHIVE FOLDER   prints the seconds ExtractArchive took
//   zip_md5_bench md5 FILE                 prints the digest and the seconds reading and hashing took
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/Handles.h"
#include "net/Md5.h"
#include "net/ZipArchive.h"

namespace {

double Seconds() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

int Extract(const wchar_t* archive, const wchar_t* folder) {
    double start = Seconds();
    bool ok = ExtractArchive(folder, archive);
    double took = Seconds() - start;
    std::printf("%s %.3f\n", ok ? "ok" : "failed", took);
    return ok ? 0 : 1;
}

int Md5(const wchar_t* path) {
    double start = Seconds();
    ScopedFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return 1;
    std::vector<char> buffer(1 << 20);
    CMd5 md5;
    DWORD got = 0;
    while (ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0)
        md5.Update(buffer.data(), got);
    auto digest = md5.Final();
    double took = Seconds() - start;
    for (uint8_t byte : digest) std::printf("%02x", byte);
    std::printf(" %.3f\n", took);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && std::wstring(argv[1]) == L"extract") return Extract(argv[2], argv[3]);
    if (argc == 3 && std::wstring(argv[1]) == L"md5") return Md5(argv[2]);
    std::fprintf(stderr, "usage: zip_md5_bench extract ARCHIVE FOLDER | md5 FILE\n");
    return 2;
}
