#pragma once
// Text in the Windows code page of the user's locale, as the files the program writes are
// read by programs that expect it.

#include "model/Runtime.h"

#include <cstddef>
#include <string>

struct UConverter;

// The code page of a locale identifier, in the forms "de_DE", "de-DE", "sr_Latn_RS",
// "sr-Latn_RS", "zh-Hans_HK", "ja_JP.UTF-8" or "sr_RS@latin"; 1252 when not listed. The
// script counts where the table names it ("sr-latn"); otherwise the language decides.
int CodePageForLocale(const String& localeId);
// The code page of the current locale settings (FormatSettings().LocaleName).
int OutputCodePage();

// The code page that stands for UTF-8.
inline constexpr int UTF8CodePage = 65001;

// The code page an entry of the window's "Encoding:" list writes: "Western (ANSI)" 1252,
// "UTF8" UTF8CodePage, "Polish" 1250, "Hebrew" 1255, "Japanese" 932; 0 for any other text.
int EncodingCodePage(const String& encodingName);

// text in the Windows code page codePage (UTF-8 for UTF8CodePage), without a byte-order mark;
// a character the code page cannot hold becomes "?". Raises Exception for a code page no
// converter knows.
std::string EncodeToCodePage(const String& text, int codePage);

// The same piece by piece with one converter, telling for each piece how many of its
// characters became "?", so that a caller can say what a file lost.
class TCodePageEncoder
{
public:
    // Raises Exception for a code page no converter knows.
    explicit TCodePageEncoder(int codePage);
    ~TCodePageEncoder();
    TCodePageEncoder(const TCodePageEncoder&) = delete;
    TCodePageEncoder& operator=(const TCodePageEncoder&) = delete;

    // Appends text in the code page to out; returns how many characters of text it could not
    // hold (a surrogate pair counts once).
    size_t Append(const String& text, std::string& out);

private:
    int FCodePage;
    UConverter* FConverter = nullptr;
    size_t FUnwritable = 0;
};
