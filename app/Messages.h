#pragma once
// The client's own window messages. The numbers are shared between the windows of one process and
// must not change: pages, the tray and the plug-in callback rely on them.
#include <windows.h>

constexpr UINT WM_TRAYNOTIFY = WM_USER + 100;      // 1124: tray icon mouse events, to the main window
constexpr UINT WM_BACKTOPORTAL = WM_USER + 102;    // 1126: game window → main: close the game, show the portal
constexpr UINT WM_OPENGAME = WM_USER + 103;        // 1127: portal → main (sent): open the game window
constexpr UINT WM_CLOSEBINDPAGE = WM_USER + 104;   // 1128: activation pop-up → game window: close it
constexpr UINT WM_DOWNLOADCLIENT = WM_USER + 106;  // 1130: portal → main (sent), wParam a ClientDownloadRequest*
constexpr UINT WM_CLIENTREADY = WM_USER + 107;     // 1131: → main (posted), lParam a ClientDownloadRequest*
constexpr UINT WM_DOWNLOADUPDATE = WM_USER + 108;  // 1132: portal → main (sent), wParam a ClientDownloadRequest*
constexpr UINT WM_UPDATEREADY = WM_USER + 109;     // 1133: download completion → main (posted)
constexpr UINT WM_OPENCHAT = WM_USER + 203;        // 1227: customer service → game window: open the chat
constexpr UINT WM_SHOWIM = WM_USER + 204;          // 1228: portal → main (posted): set up customer service
constexpr UINT WM_CSMESSAGE = WM_USER + 205;       // 1229: plug-in callback → game window (posted)
constexpr UINT WM_CLOSECHAT = WM_USER + 206;       // 1230: chat window → game window: close the chat

static_assert(WM_TRAYNOTIFY == 1124 && WM_BACKTOPORTAL == 1126 && WM_OPENGAME == 1127 &&
              WM_CLOSEBINDPAGE == 1128 && WM_DOWNLOADCLIENT == 1130 && WM_CLIENTREADY == 1131 &&
              WM_DOWNLOADUPDATE == 1132 && WM_UPDATEREADY == 1133 && WM_OPENCHAT == 1227 &&
              WM_SHOWIM == 1228 && WM_CSMESSAGE == 1229 && WM_CLOSECHAT == 1230);
