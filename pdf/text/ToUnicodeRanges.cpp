// The font collection's own scanner of ToUnicode text into flat code ranges, and the texts
// those ranges give a code.

#include "pdf/text/FontCollection.h"

#include <algorithm>
#include <limits>

namespace {

// Keyword-driven reading of one section's text; each pop consumes what it read.
class TSectionScanner
{
public:
    // The scanner keeps only a view of Text, so the caller's buffer must outlive it; each pop
    // narrows that view past what it consumed.
    explicit TSectionScanner(std::string_view Text) : FText(Text) {}

    // The next hexadecimal token's value; -2 when a "[" comes first, -1 when there is none
    // or it is not hexadecimal.
    std::int64_t PopHex()
    {
        // Next's -2 or -1 pass through unchanged; otherwise the digits decide, so "<1F>" gives 31
        // and "<zz>" gives -1.
        std::string_view Token;
        const int Found = Next(Token);
        if (Found < 0)
        {
            return Found;
        }
        return HexValue(Token);
    }

    // Gives {-2} or {-1} when Next finds a "[" or nothing; a token of up to four digits is one
    // code, and a longer one is cut into four-digit codes with any one to three trailing digits
    // dropped, so "<00660069>" gives {0x66, 0x69}.
    TResultCodes PopHexCodes()
    {
        std::string_view Token;
        const int Found = Next(Token);
        if (Found < 0)
        {
            return {Found};
        }
        if (Token.size() <= 4)
        {
            return {std::int32_t(HexValue(Token))};
        }
        TResultCodes Codes;
        for (std::size_t At = 0; At + 4 <= Token.size(); At += 4)
        {
            Codes.push_back(std::int32_t(HexValue(Token.substr(At, 4))));
        }
        return Codes;
    }

    // Character count between the brackets of the last token read, taken before a carriage return
    // is removed; ProcessCMap uses it to spot two-digit code spaces.
    std::size_t Digits() const { return FDigits; }

private:
    // 0 with the token's text, -2 for "[" first, -1 when no complete token remains.
    int Next(std::string_view& Token)
    {
        // Whichever of "<" or "[" comes first decides: an earlier "[" is consumed and reported as
        // -2, even when a complete hex token follows it.
        const std::size_t Open = FText.find('<');
        const std::size_t Bracket = FText.find('[');
        if (Bracket != std::string_view::npos && (Open == std::string_view::npos || Bracket < Open))
        {
            FText.remove_prefix(Bracket + 1);
            return -2;
        }
        const std::size_t Close =
            Open == std::string_view::npos ? Open : FText.find('>', Open + 1);
        // A "<" with no later ">" ends the scan: the text is emptied, so every later pop also
        // returns -1.
        if (Close == std::string_view::npos)
        {
            FText = {};
            return -1;
        }
        std::string_view Raw = FText.substr(Open + 1, Close - Open - 1);
        FText.remove_prefix(Close + 1);
        FDigits = Raw.size();
        // The token is copied into FToken so the carriage-return removal below can edit it; the
        // returned view stays valid only until the next call.
        FToken.assign(Raw);
        // A carriage return right after the first four digits is dropped, so "<0041\r0042>" yields
        // the codes 0x0041 and 0x0042.
        if (FToken.size() >= 5 && FToken[4] == '\r')
        {
            FToken.erase(4, 1);
        }
        Token = FToken;
        return 0;
    }

    // Hexadecimal digits as a number; -1 for none, any other byte, or more than 31 bits.
    static std::int64_t HexValue(std::string_view Digits)
    {
        if (Digits.empty())
        {
            return -1;
        }
        std::int64_t Value = 0;
        for (const char c : Digits)
        {
            int d = -1;
            if (c >= '0' && c <= '9')
            {
                d = c - '0';
            }
            else if (c >= 'a' && c <= 'f')
            {
                d = c - 'a' + 10;
            }
            else if (c >= 'A' && c <= 'F')
            {
                d = c - 'A' + 10;
            }
            if (d < 0)
            {
                return -1;
            }
            Value = Value * 16 + d;
            // Checked after each digit: "7FFFFFFF" passes, while "80000000" returns -1 at its last
            // digit.
            if (Value > std::numeric_limits<std::int32_t>::max())
            {
                return -1;
            }
        }
        return Value;
    }

    std::string_view FText;
    std::string FToken;
    std::size_t FDigits = 0;
};

// The text from 0-based Start up to 0-based End, empty when End is not past Start.
std::string_view Slice(std::string_view Text, std::size_t Start, std::size_t End)
{
    End = std::min(End, Text.size());
    return Start < End ? Text.substr(Start, End - Start) : std::string_view();
}

// 1-based position of Key in Text, 0 when absent.
std::size_t Pos(std::string_view Key, std::string_view Text)
{
    const std::size_t At = Text.find(Key);
    return At == std::string_view::npos ? 0 : At + 1;
}

// Shifts every target unit by the code's distance from the entry's start and keeps 16 bits: with
// StartCode 0x20, targets {0x41} and Code 0x22 the result is the single unit 0x43; a multi-unit
// target shifts each of its units.
std::u16string RangeText(const TPDFCMapEntry& Entry, std::int64_t Code)
{
    std::u16string Text;
    Text.reserve(Entry.ResultCodes.size());
    for (const std::int32_t Unit : Entry.ResultCodes)
    {
        Text.push_back(char16_t((Unit + (Code - Entry.StartCode)) & 0xFFFF));
    }
    return Text;
}

void AddRange(TPDFCMap& Ranges, std::int64_t Lo, std::int64_t Hi, TResultCodes Codes)
{
    // Lo and Hi are cut to 16 bits, which is why callers pass only values up to 65535.
    Ranges.push_back({std::uint16_t(Lo), std::uint16_t(Hi), std::move(Codes)});
}

} // namespace

// Clears Ranges and needs a codespacerange section first; after it, bf range and bf char sections
// are consumed in text order, each appending one entry per range or code, and the cid keywords are
// tried only when neither bf keyword remains in the rest.
void TPDFFontCollection::ProcessCMap(std::string_view CMapText, bool& OneByte, TPDFCMap& Ranges)
{
    Ranges.clear();
    // Reset first, so an early return leaves OneByte false unless the code space was read.
    OneByte = false;
    const std::size_t SpaceBegin = Pos("begincodespacerange", CMapText);
    const std::size_t SpaceEnd = Pos("endcodespacerange", CMapText);
    // Without both codespace keywords in order, Ranges stays empty.
    if (SpaceBegin == 0 || SpaceEnd == 0 || SpaceEnd < SpaceBegin)
    {
        return;
    }
    {
        // Pos is 1-based, hence the -1; 19 is the length of "begincodespacerange", so the scan
        // starts just after that keyword.
        const std::size_t From = SpaceBegin - 1 + 19;
        TSectionScanner Space(Slice(CMapText, From, SpaceEnd - 1));
        const std::int64_t Lo = Space.PopHex();
        // Set from the first bound alone, before Hi is checked: "<00> <FF>" gives true, "<0000>
        // <FFFF>" false.
        OneByte = Space.Digits() == 2 && Lo >= 0;
        const std::int64_t Hi = Space.PopHex();
        if (Lo < 0 || Hi < 0)
        {
            return;
        }
    }
    // 17 skips "endcodespacerange"; all later positions are relative to Rest.
    std::string_view Rest = CMapText.substr(SpaceEnd - 1 + 17);
    for (;;)
    {
        std::size_t r = Pos("beginbfrange", Rest);
        std::size_t c = Pos("beginbfchar", Rest);
        if (r == 0 && c == 0)
        {
            r = Pos("begincidrange", Rest);
            c = Pos("begincidchar", Rest);
        }
        // Whichever section keyword appears first in Rest is handled next.
        if (r > 0 && (c == 0 || r < c))
        {
            // The positions are looked up again, with the cid pair used only when neither bf range
            // keyword is present; EndLength is the length of the end keyword skipped afterwards.
            std::size_t b = Pos("beginbfrange", Rest);
            std::size_t e = Pos("endbfrange", Rest);
            std::size_t EndLength = 10;
            if (b == 0 && e == 0)
            {
                b = Pos("begincidrange", Rest);
                e = Pos("endcidrange", Rest);
                EndLength = 11;
            }
            // An end keyword before its begin means no later section can be reached, so reading
            // stops after this one.
            const bool Last = e < b;
            if (b > 0 && b < e)
            {
                // 12 skips "beginbfrange"; after "begincidrange" one letter remains, which the
                // scanner ignores as it looks only for "<" and "[".
                TSectionScanner Section(Slice(Rest, b - 1 + 12, e - 1));
                for (;;)
                {
                    // Each entry is a low code, a high code, then one hex target or a "[" array; a
                    // bad or missing bound ends the section.
                    const std::int64_t Lo = Section.PopHex();
                    if (Lo < 0)
                    {
                        break;
                    }
                    const std::int64_t Hi = Section.PopHex();
                    if (Hi < 0)
                    {
                        break;
                    }
                    TResultCodes Targets = Section.PopHexCodes();
                    // {-2} marks the array form: each code from Lo to Hi takes the next token as
                    // its own single-code entry.
                    if (Targets.size() == 1 && Targets[0] == -2)
                    {
                        // One target per code: a hostile range cannot loop past the codes
                        // that exist or the targets that are written.
                        for (std::int64_t k = Lo; k <= Hi && k <= 65535; ++k)
                        {
                            Targets = Section.PopHexCodes();
                            // Running out of tokens stops the array early, leaving the rest of the
                            // range unmapped.
                            if (Targets.size() == 1 && Targets[0] == -1)
                            {
                                break;
                            }
                            // An entry whose first target code is 65535 or more is not stored.
                            if (Targets[0] < 65535)
                            {
                                AddRange(Ranges, k, k, std::move(Targets));
                            }
                        }
                    }
                    else if (Lo <= 65535 && Hi <= 65535)
                    {
                        // The direct form is kept as one entry that RangeText offsets per code; a
                        // range with a bound above 65535 is dropped whole.
                        AddRange(Ranges, Lo, Hi, std::move(Targets));
                    }
                }
            }
            if (Last || e == 0)
            {
                return;
            }
            // Continue after the end keyword, e.g. 10 characters for "endbfrange".
            Rest.remove_prefix(e - 1 + EndLength);
        }
        else if (c > 0 && (r == 0 || c < r))
        {
            std::size_t b = Pos("beginbfchar", Rest);
            std::size_t e = Pos("endbfchar", Rest);
            std::size_t EndLength = 9;
            if (b == 0 && e == 0)
            {
                b = Pos("begincidchar", Rest);
                e = Pos("endcidchar", Rest);
                EndLength = 10;
            }
            // A char section without its end keyword runs to "endcmap" instead.
            if (b > 0 && e == 0)
            {
                e = Pos("endcmap", Rest);
                EndLength = 7;
            }
            if (b == 0 || !(b < e))
            {
                return;
            }
            // 11 skips "beginbfchar".
            TSectionScanner Section(Slice(Rest, b - 1 + 11, e - 1));
            for (;;)
            {
                const std::int64_t Code = Section.PopHex();
                TResultCodes Targets = Section.PopHexCodes();
                // A bad code, a bad first target or the end of the tokens finishes the section; a
                // "[" in place of a target also ends it, since it reads as -2.
                if (Code < 0 || Targets[0] < 0)
                {
                    break;
                }
                // Codes above 65535 are skipped, but scanning goes on.
                if (Code <= 65535)
                {
                    AddRange(Ranges, Code, Code, std::move(Targets));
                }
            }
            Rest.remove_prefix(e - 1 + EndLength);
        }
        else
        {
            return;
        }
    }
}

void TPDFFontCollection::ConvertCMapWideBase(const TPDFCMap& Ranges, const TPDFCharsetWide& Source,
                                             TPDFCharsetWide& Dest)
{
    // Dest starts as a copy of Source; each entry then overwrites the codes it covers below 256,
    // so where entries overlap the later one wins.
    Dest = Source;
    for (const TPDFCMapEntry& Entry : Ranges)
    {
        for (std::uint32_t i = Entry.StartCode; i <= Entry.EndCode && i < 256; ++i)
        {
            Dest[i] = RangeText(Entry, i);
        }
    }
}

void TPDFFontCollection::GetWideMap(std::int32_t CharCode, std::u16string& Text) const
{
    // Reads the font chosen in FFoundFontData; with none, Text stays empty.
    Text.clear();
    const TPDFFontCollectionData* Font = FFoundFontData;
    if (!Font)
    {
        return;
    }
    if (Font->IsComposite)
    {
        // A composite font with no ranges but with CIDSystemInfo passes the code through as one
        // 16-bit unit; with neither, Text stays empty.
        if (Font->DisplayCS2.empty())
        {
            if (!Font->CIDSystemInfo.empty())
            {
                Text.push_back(char16_t(CharCode & 0xFFFF));
            }
            return;
        }
        // The first entry covering the code wins, and a code outside every entry gives empty text.
        for (const TPDFCMapEntry& Entry : Font->DisplayCS2)
        {
            if (CharCode >= Entry.StartCode && CharCode <= Entry.EndCode)
            {
                Text = RangeText(Entry, CharCode);
                return;
            }
        }
        return;
    }
    // Simple fonts use the 256-entry table; codes outside 0 to 255 give empty text.
    if (CharCode >= 0 && CharCode <= 255)
    {
        Text = Font->DisplayCSW[std::size_t(CharCode)];
        // A stored single NUL unit stands for the code itself, so code 65 then yields the unit 65.
        if (Text.size() == 1 && Text[0] == 0)
        {
            Text[0] = char16_t(CharCode);
        }
    }
}
