#pragma once
// The list of client programs the player has started through the client, kept in section
// "account" of "data.dat": "number" counts them, "install1" .. "install<number>" hold their ids in
// recording order, "reg" is "1" once the page reported a registration. The rules work on any store
// of the section's keys, so they are tested without files.
#include <string>

class IAccountStore {
public:
    // The key's text, or the empty text when it is absent.
    virtual std::wstring ReadText(const std::wstring& key) = 0;
    // The key's decimal value as the profile API reads it, or defaultValue when it is absent.
    virtual int ReadInt(const std::wstring& key, int defaultValue) = 0;
    virtual bool WriteText(const std::wstring& key, const std::wstring& value) = 0;

protected:
    ~IAccountStore() = default;
};

// Appends an id: "number" becomes n + 1 and "install<n + 1>" the id.
void RecordInstall(IAccountStore& store, const std::wstring& key);
// Whether one of "install1" .. "install<number>" equals the id exactly (case-sensitive).
bool IsInstallRecorded(IAccountStore& store, const std::wstring& key);
void MarkRegistered(IAccountStore& store);

// "install<index>".
std::wstring InstallKeyName(int index);
