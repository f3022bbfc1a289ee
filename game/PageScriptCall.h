#pragma once
// Calling a function of the page's script from the client: through the document's script object,
// as a method, with integer arguments in call order.
#include <windows.h>
#include <exdisp.h>

#include <initializer_list>

// S_OK when the function ran; the page's failure, or E_FAIL when there is no document or script.
HRESULT CallPageFunction(IWebBrowser2* browser, const wchar_t* function, std::initializer_list<int> arguments);
