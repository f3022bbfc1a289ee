#pragma once
// Daily user-action statistics: actions of the portal window collected in memory, and the per-user
// date stamp reset once a day. The platform defines no upload address, so nothing is sent.
#include <windows.h>

#include <string>
#include <vector>

#include "framework/CriticalSection.h"
#include "net/MyHttpDownload.h"

struct NewUserActionStatData {
    std::wstring action;
    std::wstring secondText;
    std::wstring thirdText;
    std::wstring fourthText;
    int firstNumber = 0;
    int secondNumber = 0;
};

// The one action defined: the click on the news notification balloon.
constexpr wchar_t kNewsBalloonAction[] = L"gg_kiv_zixun_show";

class CNewUserActionStat : public IHttpDownload {
public:
    // Refreshes the registry stamp and reads the machine identity.
    CNewUserActionStat();
    virtual ~CNewUserActionStat();
    CNewUserActionStat(const CNewUserActionStat&) = delete;
    CNewUserActionStat& operator=(const CNewUserActionStat&) = delete;

    // Records an action (an empty name is ignored) and tries to upload.
    void AddAction(const std::wstring& action, const std::wstring& secondText, const std::wstring& thirdText,
                   const std::wstring& fourthText, int firstNumber, int secondNumber);

    std::wstring OnComplete(CMyHttpDownload* download, bool failed, HANDLE* cancelEvent) override;
    void OnProgress(CMyHttpDownload*, int, double) override {}

    size_t ActionCount();
    const std::wstring& MachineText() const { return machine_; }
    const std::wstring& MachineBase64() const { return machineBase64_; }

private:
    // Under lock_.
    void Upload();
    // The address the collected actions go to; the platform defines none.
    std::wstring UploadUrl();

    bool sending_ = false;
    CMyHttpDownload* job_ = nullptr;
    CriticalSection lock_;
    std::vector<NewUserActionStatData> actions_;
    std::wstring machine_;
    std::wstring machineBase64_;
};
