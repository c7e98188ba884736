#pragma once
// Message boxes and special folders.

#include "model/Runtime.h"

#include <cstdint>
#include <functional>

// Modal results, as MesBox returns them.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

// Flag bits of MesBox: 4 asks Yes/No (otherwise one OK button); 16, 32, 48 and 64 choose
// the error, question, warning and information icon.
inline constexpr uint16_t mbYesNo = 4;
inline constexpr uint16_t mbIconQuestion = 32;
inline constexpr uint16_t mbIconWarning = 48;
inline constexpr uint16_t mbIconInformation = 64;

// A modal message box; returns the modal result of the button pressed (mrYes, mrNo, mrOk).
// The caption is not shown.
int MesBox(const String& text, uint16_t flags, const String& caption);
// MesBox(text, 36, "") answered Yes.
bool MesBoxYN(const String& text);

// Answers message boxes instead of showing them (tests, scripted runs): the hook receives
// the text and the flags and returns the modal result. An empty hook shows boxes again.
using TMessageBoxHook = std::function<int(const String& text, uint16_t flags)>;
// Returns the hook that was installed before.
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook);

// The current user's Downloads folder, without a trailing delimiter; not created.
String GetDownloadsFolder();
