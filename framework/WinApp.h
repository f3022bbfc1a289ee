#pragma once
// The application object: one per process, driven by wWinMain through Main. InitInstance decides
// what the process does; Run pumps messages until the quit message; ExitInstance gives the exit code.
#include <windows.h>

#include <string>

class CWnd;

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    static CWinApp* Current();

    // InitInstance; when it returns non-zero, Run; the result is the process exit code.
    int Main(HINSTANCE instance, const wchar_t* commandTail);

    // Non-zero enters the message loop; zero ends the process with ExitInstance's code.
    virtual BOOL InitInstance() { return TRUE; }
    // The exit code: the wParam of the quit message.
    virtual int ExitInstance() { return quitCode_; }
    // The message loop. Without a main window it ends at once.
    virtual int Run();
    // Takes one message and handles it; false once the quit message has arrived.
    bool PumpMessage();
    // Offers a message to our windows from the target up through its parents, then to the
    // application; true when one of them handled it.
    virtual BOOL PreTranslateMessage(MSG* message);

    HINSTANCE m_hInstance = nullptr;
    std::wstring m_commandTail; // the command line after the program path
    CWnd* m_pMainWnd = nullptr; // its destruction ends the loop

protected:
    int quitCode_ = 0;
};
