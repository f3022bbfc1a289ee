#pragma once
// Reading a shown page's elements in the page-control tests.
#include <windows.h>
#include <exdisp.h>
#include <mshtml.h>

#include "framework/ComPtr.h"

// The first element of the browser's document whose id is exactly id, or null.
ComPtr<IHTMLElement> ElementById(IWebBrowser2* browser, const wchar_t* id);
