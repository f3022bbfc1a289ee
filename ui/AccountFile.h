#pragma once
// Section "account" of a "data.dat" file, read and written through the profile API.
#include <string>

#include "ui/InstallRecords.h"

class CAccountFile : public IAccountStore {
public:
    // An empty path reads as an empty section and writes nothing.
    explicit CAccountFile(std::wstring path) : path_(std::move(path)) {}

    std::wstring ReadText(const std::wstring& key) override;
    int ReadInt(const std::wstring& key, int defaultValue) override;
    bool WriteText(const std::wstring& key, const std::wstring& value) override;

private:
    std::wstring path_;
};
