#pragma once
// Message texts shown by the platform layer and the main window.

inline constexpr const char16_t* sCannotSaveToFile = u"Cannot save to this file";
inline constexpr const char16_t* sCannotCopyToClipboard = u"Cannot copy to clipboard";
inline constexpr const char16_t* sCannotOpenFile =
    u"Cannot open the file. If you have it opened in Excel, please close there and try again.";
inline constexpr const char16_t* sSkippedPagesLeftOut =
    u"Transactions printed where those pages could not be read are not in the list.";
