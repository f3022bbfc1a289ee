/*
 * Drives the client-download component against a local HTTP test server, with a message-only
 * window standing in for the main window. Each test allocates a request, hands it over as a WPARAM
 * and waits either for the component's job count to reach zero or for a ready message to arrive.
 * Ready messages carry a written flag in wParam and the request in lParam; the Receiver takes
 * ownership of that request, and some tests pass it back to OnUpdateReady or OnClientReady as the
 * main window would. Those handlers record results in static.ini or data.dat inside a per-test
 * scratch folder. Posted messages are seen only when the test thread pumps the window.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Messages.h"
#include "app/ProfileFile.h"
#include "install/ProcessSearch.h"
#include "install/ShellPaths.h"
#include "net/MyHttpDownloadMgr.h"
#include "tests/win/HttpTestServer.h"
#include "tests/win/TestSupport.h"
#include "ui/ClientDownloads.h"

namespace {

// What the main window would receive: the download messages with the requests they carry.
struct Received {
    UINT message;
    // The wParam of a ready message: 1 when the file was written, 0 when not; WM_CLOSE is recorded
    // with 0.
    WPARAM written;
    // Owns the request that arrived in lParam, so it is freed with the vector; a test that hands
    // it back to the component releases it first.
    std::unique_ptr<ClientDownloadRequest> request;
};

// A message-only window standing in for the main window.
class Receiver {
public:
    // RegisterClassW fails harmlessly once the class exists, so a second Receiver, as in the
    // per-case loop, still gets a window; HWND_MESSAGE gives a window that only handles messages.
    Receiver() {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &Receiver::Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"MorvaneDownloadReceiver";
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
        // The object pointer is stored only after creation, so messages sent during
        // CreateWindowExW find no object and go to DefWindowProcW.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Receiver() { DestroyWindow(window); }

    // Runs the window's messages until one of the kind arrived or the time is up.
    const Received* WaitFor(UINT message, DWORD timeoutMs = 10000) {
        for (DWORD start = GetTickCount();;) {
            Pump();
            for (const Received& r : received) {
                if (r.message == message) return &r;
            }
            // Unsigned subtraction keeps the elapsed time correct across a GetTickCount wrap.
            if (GetTickCount() - start > timeoutMs) return nullptr;
            Sleep(10);
        }
    }
    // Takes only this window's messages, and only on the thread that created it, so posted
    // messages wait in the queue until a test pumps.
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }

    HWND window = nullptr;
    std::vector<Received> received;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<Receiver*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && (message == WM_CLIENTREADY || message == WM_UPDATEREADY)) {
            self->received.push_back({message, wParam, std::unique_ptr<ClientDownloadRequest>(
                                                           reinterpret_cast<ClientDownloadRequest*>(lParam))});
            return 0;
        }
        // WM_CLOSE is recorded rather than acted on, so the window survives and tests can see the
        // component asked it to close.
        if (self && message == WM_CLOSE) {
            self->received.push_back({message, 0, nullptr});
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = 10000) {
    // Polls every 10 ms without pumping, so a caller that expects posted messages must pump inside
    // its condition.
    for (DWORD start = GetTickCount(); !condition();) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(10);
    }
    return true;
}

WPARAM NewRequest(const std::wstring& name, const std::wstring& url, int installFlag = 0, const std::wstring& id = L"") {
    // The request is allocated here; whichever method receives this value takes ownership of it.
    return reinterpret_cast<WPARAM>(new ClientDownloadRequest{name, url, id, installFlag});
}

// The names of the files in a folder.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    // Folder paths end in a backslash, so appending * lists the folder's entries; subfolders are
    // left out below.
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

class ClientDownloadsTest : public testing::Test {
protected:
    void SetUp() override { REQUIRE_TEST_SERVER(server); }

    // Waits until the component's jobs are all finished and deleted.
    bool Settled(CClientDownloads& downloads) {
        return WaitUntil([&] { return downloads.JobCount() == 0; });
    }

    HttpTestServer server;
    ScratchFolder folder;
    Receiver receiver;
    // Both paths lie in the scratch folder and exist only once the component writes them.
    std::wstring ini = folder.Path() + L"static.ini";
    std::wstring dataDat = folder.Path() + L"data.dat";
};

TEST_F(ClientDownloadsTest, PreloadSavesTheWholeFileUnderItsNameAndPostsNothing) {
    CClientDownloads downloads(receiver.window, folder.Path(), ini, dataDat);
    downloads.OnDownloadClient(NewRequest(L"pre", server.Url(L"/program")));
    ASSERT_TRUE(Settled(downloads));
    // A request with install flag 0 is a preload: the whole 0x600-byte body is saved as name plus
    // .exe, with no other file beside it.
    EXPECT_EQ(ReadWholeFile(folder.Path() + L"pre.exe").size(), 0x600u);
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::wstring>{L"pre.exe"});
    EXPECT_TRUE(downloads.ClientExeExists(L"pre"));
    receiver.Pump();
    EXPECT_TRUE(receiver.received.empty());
}

TEST_F(ClientDownloadsTest, TruncatedBodyLeavesNoFile) {
    CClientDownloads downloads(receiver.window, folder.Path(), ini, dataDat);
    // The server cuts the body short here, and the partial file must be deleted.
    downloads.OnDownloadClient(NewRequest(L"cut", server.Url(L"/program?send=700")));
    ASSERT_TRUE(Settled(downloads));
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
    EXPECT_FALSE(downloads.ClientExeExists(L"cut"));
}

TEST_F(ClientDownloadsTest, InstallPostsClientReadyWithItsRequest) {
    CClientDownloads downloads(receiver.window, folder.Path(), ini, dataDat);
    downloads.OnDownloadClient(NewRequest(L"inst", server.Url(L"/program"), 1, L"game7"));
    const Received* ready = receiver.WaitFor(WM_CLIENTREADY);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->written, 1u);
    ASSERT_TRUE(ready->request);
    EXPECT_EQ(ready->request->name, L"inst");
    EXPECT_EQ(ready->request->id, L"game7");
    EXPECT_TRUE(PathExists(folder.Path() + L"inst.exe"));

    // A failed install still reports, with nothing written.
    downloads.OnDownloadClient(NewRequest(L"gone", server.Url(L"/status/404"), 1, L"g8"));
    // The condition pumps because WaitUntil does not; the 404 request must still post a ready
    // message, with written 0.
    ASSERT_TRUE(WaitUntil([&] { receiver.Pump(); return receiver.received.size() == 2; }));
    EXPECT_EQ(receiver.received[1].written, 0u);
    EXPECT_EQ(receiver.received[1].request->id, L"g8");
    EXPECT_FALSE(PathExists(folder.Path() + L"gone.exe"));
}

TEST_F(ClientDownloadsTest, RequestsThatDoNothing) {
    CClientDownloads downloads(receiver.window, folder.Path(), ini, dataDat);
    ASSERT_TRUE(WriteTextFile(folder.Path() + L"here.exe", "old"));
    // Each name is refused before any job starts: separators, drive and device forms, update (the
    // name updates are saved under), other listed names, empty, and a trailing dot.
    const wchar_t* hostile[] = {L"..\\up", L"sub/x", L"C:x", L"CON", L"com1.x", L"update", L"mrvnscmdone",
                                L"unists", L"", L"dot."};
    for (const wchar_t* name : hostile) downloads.OnDownloadClient(NewRequest(name, server.Url(L"/program"), 1));
    downloads.OnDownloadClient(NewRequest(L"here", server.Url(L"/program"), 1)); // already on disk
    downloads.OnDownloadClient(NewRequest(L"nourl", L"", 1));
    downloads.OnDownloadUpdate(NewRequest(L"1002", L""));
    // No job started for any of these, and the existing here.exe was not overwritten.
    EXPECT_EQ(downloads.JobCount(), 0u);
    EXPECT_EQ(ReadWholeFile(folder.Path() + L"here.exe"), "old");
    EXPECT_FALSE(downloads.ClientExeExists(L"..\\here"));
    // Null requests are ignored too.
    downloads.OnDownloadClient(0);
    downloads.OnClientReady(0, 0);
    downloads.OnUpdateReady(1, 0);
}

TEST_F(ClientDownloadsTest, RepeatedAnnouncementsAndRequestsMakeOneJob) {
    CClientDownloads downloads(receiver.window, folder.Path(), ini, dataDat);
    // The stalling URL keeps a job alive long enough for the counts below, so three announcements
    // of one update are seen to make a single job.
    for (int i = 0; i < 3; ++i) downloads.OnDownloadUpdate(NewRequest(L"1002", server.Url(L"/stall?seconds=1")));
    EXPECT_EQ(downloads.JobCount(), 1u);
    downloads.OnDownloadClient(NewRequest(L"twice", server.Url(L"/stall?seconds=1")));
    // Names differing only in case count as one client, so the total is one update job plus one
    // client job.
    downloads.OnDownloadClient(NewRequest(L"TWICE", server.Url(L"/stall?seconds=1")));
    EXPECT_EQ(downloads.JobCount(), 2u);
    ASSERT_TRUE(Settled(downloads));
    receiver.Pump();
    // Only the update reports, because the client request had install flag 0.
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(receiver.received[0].message, WM_UPDATEREADY);
}

TEST_F(ClientDownloadsTest, OnlyAWholeProgramIsRecordedAsUpdate) {
    struct Case {
        const wchar_t* target;
        WPARAM written;
    } cases[] = {
        {L"/text?bytes=%3Chtml%3Eerror%3C/html%3E", 0}, // an error page served with 200
        {L"/program?cut=1000", 0},                      // a cut file served whole
        {L"/program?send=1000", 0},                     // a cut transfer
        {L"/status/500", 0},
        {L"/program", 1},
    };
    // Each case gets its own folder, ini and window, so files or messages left by one case cannot
    // satisfy another.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.target)));
        ScratchFolder program;
        std::wstring iniPath = program.Path() + L"static.ini";
        Receiver window;
        CClientDownloads downloads(window.window, program.Path(), iniPath, dataDat);
        // The line break in the version checks that only 1002 is recorded as uversion and that no
        // extra key reaches the ini.
        downloads.OnDownloadUpdate(NewRequest(L"1002\r\nkey=evil", server.Url(c.target)));
        const Received* ready = window.WaitFor(WM_UPDATEREADY);
        ASSERT_NE(ready, nullptr);
        EXPECT_EQ(ready->written, c.written);
        EXPECT_EQ(PathExists(program.Path() + L"update.exe"), c.written == 1);
        auto& entry = window.received.front();
        // Handing the posted message back gives ownership of the request to OnUpdateReady, which
        // records the update only when written is 1.
        downloads.OnUpdateReady(entry.written, reinterpret_cast<LPARAM>(entry.request.release()));
        if (c.written) {
            EXPECT_EQ(ReadProfileText(iniPath, L"mrvn", L"uname", L""), L"update.exe");
            EXPECT_EQ(ReadProfileText(iniPath, L"mrvn", L"uversion", L""), L"1002");
            EXPECT_EQ(ReadWholeFile(iniPath).find("key="), std::string::npos);
        } else {
            EXPECT_FALSE(PathExists(iniPath));
        }
        // On success the folder holds exactly update.exe and static.ini; otherwise it holds
        // nothing.
        EXPECT_EQ(FilesIn(program.Path()).size(), c.written ? 2u : 0u);
    }
}

TEST_F(ClientDownloadsTest, FailedUpdateDoesNotAdoptAnotherFile) {
    CClientDownloads downloads(receiver.window, folder.Path(), ini, dataDat);
    ASSERT_TRUE(WriteTextFile(folder.Path() + L"update.exe", "someone else's"));
    // written 0 must not record the update.exe that another party left in the folder.
    downloads.OnUpdateReady(0, NewRequest(L"1002", L"http://x/"));
    EXPECT_FALSE(PathExists(ini));
    // An empty configuration path records nothing either.
    CClientDownloads noIni(receiver.window, folder.Path(), L"", dataDat);
    noIni.OnUpdateReady(1, NewRequest(L"1002", L"http://x/"));
    EXPECT_FALSE(PathExists(ini));
}

TEST_F(ClientDownloadsTest, ClientReadyStartsRecordsAndCloses) {
    CClientDownloads downloads(receiver.window, folder.Path(), ini, dataDat);
    std::wstring program = folder.Path() + L"started.exe";
    // A copied helper program stands in for a downloaded client, so OnClientReady has a real
    // program to start.
    ASSERT_TRUE(CopyFileW((TestBinFolder() + L"sleeper_helper.exe").c_str(), program.c_str(), FALSE));
    downloads.OnClientReady(1, NewRequest(L"started", L"", 1, L"id1"));
    EXPECT_TRUE(WaitUntilProcessListed(program));
    // Ended for sure: under Wine a started program shares the test's output, which the harness
    // reads until every holder is gone.
    EXPECT_TRUE(WaitUntil([&] { return FindProcess(program, L"started.exe", true) == 0; }));
    // A failed download: nothing to start, still recorded and closed.
    downloads.OnClientReady(0, NewRequest(L"missing", L"", 1, L"id2"));
    // A hostile name: nothing at all.
    downloads.OnClientReady(1, NewRequest(L"..\\started", L"", 1, L"id3"));

    // Two messages reached the window, the first WM_CLOSE; the request with the hostile name added
    // none.
    ASSERT_EQ(receiver.received.size(), 2u);
    EXPECT_EQ(receiver.received[0].message, static_cast<UINT>(WM_CLOSE));
    // data.dat holds a count and numbered installN entries in the order recorded;
    // IsInstallRecorded compares ids case-sensitively.
    EXPECT_EQ(ReadProfileText(dataDat, L"account", L"number", L""), L"2");
    EXPECT_EQ(ReadProfileText(dataDat, L"account", L"install1", L""), L"id1");
    EXPECT_EQ(ReadProfileText(dataDat, L"account", L"install2", L""), L"id2");
    EXPECT_TRUE(downloads.IsInstallRecorded(L"id2"));
    EXPECT_FALSE(downloads.IsInstallRecorded(L"ID2"));
    EXPECT_FALSE(downloads.IsInstallRecorded(L"id3"));
    downloads.MarkRegistered();
    EXPECT_EQ(ReadProfileText(dataDat, L"account", L"reg", L""), L"1");
}

TEST_F(ClientDownloadsTest, ShutdownWithAJobInFlightReturnsAtOnceAndNothingIsPostedAfter) {
    // Held in a unique_ptr so the component can be destroyed at a measured moment.
    auto downloads = std::make_unique<CClientDownloads>(receiver.window, folder.Path(), ini, dataDat);
    downloads->OnDownloadUpdate(NewRequest(L"1002", server.Url(L"/stall?seconds=2")));
    downloads->OnDownloadClient(NewRequest(L"slow", server.Url(L"/stall?seconds=2"), 1));
    ASSERT_EQ(downloads->JobCount(), 2u);
    Sleep(200); // the requests are on their way
    DWORD start = GetTickCount();
    downloads->Shutdown();
    downloads.reset();
    // Shutdown and destruction must not wait for the two requests, which stall for 2 seconds.
    EXPECT_LT(GetTickCount() - start, 1000u);
    // The jobs end when the server answers; they report to nobody.
    ASSERT_TRUE(WaitUntil([] { return DownloadManager().ActiveCount() == 0 && DownloadManager().FinishedCount() == 0; }));
    Sleep(100);
    receiver.Pump();
    EXPECT_TRUE(receiver.received.empty());
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
}

} // namespace
