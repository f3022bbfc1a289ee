#pragma once
// The customer-service decisions as plain values: how a page's "ShowIM" text is cut into the seven
// texts the plug-in is given, where the caption's customer-service button lies, and which blink
// frames show it. No Windows types: tested natively.
#include <array>
#include <string>
#include <string_view>

#include "ui/SkinRect.h"

// P0..P6 in the narrow encoding the plug-in takes; P1 is the user id, P2 the game id, P3 the f id.
inline constexpr int kServicePartCount = 7;
using ServiceParts = std::array<std::string, kServicePartCount>;
// Converts one part to the narrow encoding (the ANSI code page in the client).
using NarrowText = std::string (*)(std::wstring_view text);

// False, with parts untouched, for an empty text or one without '|'. Otherwise each part is the
// text up to the next '|'; a part not followed by a '|' is empty, so a text fills P6 only when it
// ends with '|'. Text after the seventh '|' is ignored.
bool SplitServiceText(std::wstring_view text, NarrowText convert, ServiceParts& parts);

// The button: 82 x 25 at (width - 555, 3), or 145 pixels further right when the bind button is
// not shown (its width is 0 or less).
inline constexpr int kServiceButtonWidth = 82;
inline constexpr int kServiceButtonHeight = 25;
SkinRect ServiceButtonRect(int width, const SkinRect& bindButton);

// While a message waits the button blinks: shown on even frames, gone on odd ones.
bool BlinkFrameShowsButton(int frame);
int NextBlinkFrame(int frame);

// The texts given to the plug-in: the channel, the topic "咨询-" in code page 936 and the product.
inline constexpr char kServiceChannel[] = "default";
inline constexpr char kServiceTopic[] = "\xD7\xC9\xD1\xAF-";
inline constexpr char kServiceProduct[] = "cs";
// The service account identifier of this client: 8 decimal digits.
inline constexpr char kServiceAccount[] = "73105824";
