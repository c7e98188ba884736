/*
 * Parses CMap text into a TPelmarPDFLibraryCMap one token at a time, keeping the last tokens on a
 * small stack so that a keyword or entry can look back at the operands before it. ParseBuffer
 * drives the loop: it records /CMapType and usecmap, opens a section at a begin word whose entry
 * count is the token before it, and hands each finished entry to AddCodespaceRange, AddBFRange or
 * AddCIDRange, which read hex or decimal tokens through HexToCardinal. ParseCMap gives each parse
 * a fresh map and hands it over. Free helpers load predefined CMap text and code-page tables from
 * compressed resources and follow usecmap chains through a list of CMaps.
 */
#include "pdf/text/CMapParser.h"

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/text/TextData.h"
#include "pdf/text/TextDataTables.h"

#include <algorithm>
#include <cstring>

namespace {

// Returned by Previous for a depth no token has reached yet; it is a namespace-level object, so
// the reference Previous returns stays valid.
const std::string EmptyToken;

bool IsHexDigit(char C)
{
    return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}

// "<" and exactly two hexadecimal digits and ">": a one-byte source code.
bool IsOneByteCode(std::string_view Token)
{
    // Only the size and the brackets are checked: "<20>" counts as one byte, "<0020>" does not.
    // The result only sets SingleByteCMap.
    return Token.size() == 4 && Token.front() == '<' && Token.back() == '>';
}

std::string HexCode(std::uint32_t Code)
{
    // Builds a bracketed hex token that HexToCardinal reads back to Code, so that ReadBFRangeArray
    // can pass single codes through AddBFRange with equal low and high tokens.
    return "<" + ZarnIntToHex(std::int32_t(Code), 4) + ">";
}

enum TSection
{
    sNone,
    sCodespaceRange,
    sBFChar,
    sBFRange,
    sCIDChar,
    sCIDRange
};

struct TSectionKeyword
{
    const char* Begin;
    const char* End;
    TSection Section;
};

// A token is compared with both words of every row; the row's section then picks the entry handler
// in ParseBuffer.
constexpr TSectionKeyword SectionKeywords[] = {
    {"begincodespacerange", "endcodespacerange", sCodespaceRange},
    {"beginbfchar", "endbfchar", sBFChar},
    {"beginbfrange", "endbfrange", sBFRange},
    {"begincidchar", "endcidchar", sCIDChar},
    {"begincidrange", "endcidrange", sCIDRange},
};

} // namespace

// '%', '[' and ']' are in the non-character set, so a plain word stops before a comment or an
// array bracket. The byte sets are built from the arrays, so those arrays must be declared before
// the sets in the class.
TPelmarPDFLibraryCMapParser::TPelmarPDFLibraryCMapParser()
    : FEndOfLine{10, 13}, FAllWhitespace{0, 9, 12, 32, 10, 13},
      FNonCharacter{0, 9, 12, 32, 10, 13, '%', '[', ']'}, FArray{'[', ']'},
      FEndOfLineSet(TZarnBuffer::MakeByteSet(FEndOfLine)),
      FWhitespaceSet(TZarnBuffer::MakeByteSet(FAllWhitespace)),
      FNonCharacterSet(TZarnBuffer::MakeByteSet(FNonCharacter))
{
}

std::unique_ptr<TPelmarPDFLibraryCMap> TPelmarPDFLibraryCMapParser::ParseCMap(TZarnBuffer& Buffer)
{
    // A new map for every call, so ranges from an earlier parse never carry over; moving it out
    // leaves FCMap empty again.
    FCMap = std::make_unique<TPelmarPDFLibraryCMap>();
    std::string UseCMapName;
    ParseBuffer(Buffer, UseCMapName);
    FCMap->SetUseCMapName(UseCMapName);
    return std::move(FCMap);
}

const std::string& TPelmarPDFLibraryCMapParser::Previous(std::size_t Back) const
{
    // Back 0 is the token pushed last. ParseBuffer resets the count, so tokens of an earlier
    // buffer are never returned.
    return Back < FTokenCount ? FTokenStack[Back] : EmptyToken;
}

void TPelmarPDFLibraryCMapParser::Push(const std::string& Token)
{
    // Every entry moves one place deeper and the deepest is dropped; the count stops growing at
    // the stack's size.
    std::move_backward(FTokenStack.begin(), FTokenStack.end() - 1, FTokenStack.end());
    FTokenStack[0] = Token;
    FTokenCount = std::min(FTokenCount + 1, FTokenStack.size());
}

void TPelmarPDFLibraryCMapParser::SkipWhitespace()
{
    const std::int64_t Distance = FBuffer->DistanceToNoneInSet(FWhitespaceSet);
    // Only a positive distance moves the position.
    if (Distance > 0)
    {
        FBuffer->SetPosition(FBuffer->Position() + Distance);
    }
}

void TPelmarPDFLibraryCMapParser::NextToken(std::string& Token)
{
    Token.clear();
    SkipWhitespace();
    // At the end of the data the token stays empty. ParseBuffer ends the CMap there, and
    // ReadBFRangeArray ends the array.
    if (FBuffer->Position() >= FBuffer->BufferLength())
    {
        return;
    }
    const std::int64_t Start = FBuffer->Position();
    const char Next = char(FBuffer->ReadByte());
    // The first byte is only peeked; each branch below reads the token from its start.
    FBuffer->SetPosition(Start);
    if (Next == '%')
    {
        const std::int64_t Distance = FBuffer->DistanceToAnyInSet(FEndOfLineSet);
        // A comment runs to the line end with its "%" kept. With no line end after it (negative
        // distance) the token stays empty, and the parse stops there.
        if (Distance >= 0)
        {
            Token = FBuffer->ReadAnsiString(Distance);
        }
    }
    else if (Next == '[' || Next == ']')
    {
        Token = FBuffer->ReadAnsiString(1);
    }
    else if (Next == '<')
    {
        FBuffer->ReadByte();
        const std::int64_t AfterBracket = FBuffer->Position();
        // One byte past the "<" tells "<<" from a hex string; the position then goes back to that
        // byte.
        const bool Dictionary = FBuffer->ReadByte() == '<';
        FBuffer->SetPosition(AfterBracket);
        const std::int64_t Distance = FBuffer->DistanceToByte('>');
        Token = '<';
        if (Dictionary)
        {
            // Up to the byte after the first ">": a whole "<< ... >>" without ">" inside.
            Token += Distance >= 0 ? FBuffer->ReadAnsiString(Distance + 2)
                                   : FBuffer->ReadAnsiString(1);
        }
        else if (Distance >= 0)
        {
            // For "<0041>" the distance from after the "<" to ">" is 4, so 5 bytes are read and
            // the token becomes "<0041>". With no ">" the token is only "<".
            Token += FBuffer->ReadAnsiString(Distance + 1);
        }
    }
    else
    {
        // A word ends at whitespace, "%" or a bracket; when none follows, the token stays empty.
        const std::int64_t Distance = FBuffer->DistanceToAnyInSet(FNonCharacterSet);
        if (Distance >= 0)
        {
            Token = FBuffer->ReadAnsiString(Distance);
        }
    }
}

bool TPelmarPDFLibraryCMapParser::HexToCardinal(std::string_view Token, std::uint32_t& Value)
{
    Value = 0;
    if (Token.size() >= 2 && Token.front() == '<' && Token.back() == '>')
    {
        std::string_view Digits = Token.substr(1, Token.size() - 2);
        if (Digits.empty() || !std::all_of(Digits.begin(), Digits.end(), IsHexDigit))
        {
            return false;
        }
        // Leading zeros are dropped before the length check. For "<00FF>" only "FF" is left, which
        // gives 255. An all-zero token keeps no digits, so Number stays 0.
        Digits.remove_prefix(std::min(Digits.find_first_not_of('0'), Digits.size()));
        // More than 63 bits would be a negative 64-bit number: no code.
        if (Digits.size() > 16 || (Digits.size() == 16 && !(Digits[0] >= '0' && Digits[0] <= '7')))
        {
            return false;
        }
        std::uint64_t Number = 0;
        for (char C : Digits)
        {
            // OR with 0x20 turns an upper-case letter into lower case, so "A" and "a" both give
            // 10.
            Number = Number << 4 | std::uint64_t(C <= '9' ? C - '0' : (C | 0x20) - 'a' + 10);
        }
        Value = std::uint32_t(Number);
        return true;
    }
    // A token that is no integer at all (a name, a keyword, a comment) fails like a negative
    // one: its entry is dropped and the rest of the CMap is still read.
    const std::int32_t Number = ZarnStrToIntDef(Token, -1);
    if (Number < 0)
    {
        return false;
    }
    Value = std::uint32_t(Number);
    return true;
}

void TPelmarPDFLibraryCMapParser::AddCodespaceRange(std::string_view Lo, std::string_view Hi)
{
    std::uint32_t Low = 0;
    std::uint32_t High = 0;
    if (HexToCardinal(Lo, Low) && HexToCardinal(Hi, High))
    {
        // The code size in bytes is half the digit count: "<0000>" has four digits and gives size
        // 2.
        FCMap->AddCodespaceRange(Low, High, int(Lo.size() >= 2 ? (Lo.size() - 2) / 2 : 0));
    }
}

void TPelmarPDFLibraryCMapParser::AddBFRange(std::string_view Lo, std::string_view Hi,
                                             std::string_view Destination)
{
    // The flag is set even when the entry is dropped below.
    if (IsOneByteCode(Lo))
    {
        FCMap->SetSingleByteCMap(true);
    }
    std::uint32_t Low = 0;
    std::uint32_t High = 0;
    // Low and high tokens with different digit counts are skipped.
    if (Lo.size() != Hi.size() || !HexToCardinal(Lo, Low) || !HexToCardinal(Hi, High))
    {
        return;
    }
    std::u16string Units;
    if (!Destination.empty() && Destination.front() == '<')
    {
        // Groups of four digits after the "<", one unit each; leftover digits are ignored.
        const std::size_t Groups = Destination.size() >= 2 ? (Destination.size() - 2) / 4 : 0;
        // "<00660066>" has size 10, so (10 - 2) / 4 = 2 groups give the units 0x0066 and 0x0066. A
        // destination that fails to parse drops the whole entry.
        for (std::size_t i = 0; i < Groups; ++i)
        {
            std::uint32_t Unit = 0;
            if (!HexToCardinal("<" + std::string(Destination.substr(1 + 4 * i, 4)) + ">", Unit))
            {
                return;
            }
            Units += char16_t(Unit);
        }
    }
    else
    {
        std::uint32_t Unit = 0;
        // A destination without brackets must be a decimal integer and gives one unit; a name such
        // as "/space" fails and the entry is dropped.
        if (!HexToCardinal(Destination, Unit))
        {
            return;
        }
        Units += char16_t(Unit);
    }
    FCMap->AddBFRange(Low, High, Units);
}

void TPelmarPDFLibraryCMapParser::AddCIDRange(std::string_view Lo, std::string_view Hi,
                                              std::string_view CID)
{
    if (IsOneByteCode(Lo))
    {
        FCMap->SetSingleByteCMap(true);
    }
    std::uint32_t Low = 0;
    std::uint32_t High = 0;
    std::uint32_t First = 0;
    // The CID may be decimal or bracketed hex.
    if (Lo.size() == Hi.size() && HexToCardinal(Lo, Low) && HexToCardinal(Hi, High) &&
        HexToCardinal(CID, First))
    {
        FCMap->AddCIDRange(Low, High, First);
    }
}

// Called when "[" is the third token of a bfrange entry. The "[" is not pushed yet, so Previous(1)
// and Previous(0) hold the low and high codes. For "<0010> <0012> [<0041> <0042> <0043>]" the
// codes 0x10, 0x11 and 0x12 each get one destination.
void TPelmarPDFLibraryCMapParser::ReadBFRangeArray()
{
    std::uint32_t Low = 0;
    std::uint32_t High = 0;
    // A code that does not parse reads as 0, since HexToCardinal clears Value first.
    HexToCardinal(Previous(1), Low);
    HexToCardinal(Previous(0), High);
    std::string Token;
    // The array ends the codes it gives: at its "]" (fewer destinations than codes leave the
    // rest unmapped) or at the end of the data, so a range of 0 to FFFFFFFF asks for no more
    // tokens than there are.
    if (High >= Low)
    {
        for (std::uint64_t Code = Low; Code <= High; ++Code)
        {
            NextToken(Token);
            if (Token.empty() || Token == "]")
            {
                return;
            }
            const std::string Source = HexCode(std::uint32_t(Code));
            AddBFRange(Source, Source, Token);
        }
    }
    // Reached when High is below Low or every code got a destination. Tokens are passed over up to
    // the "]" or the end of the data.
    do
    {
        NextToken(Token);
    } while (!Token.empty() && Token != "]");
}

void TPelmarPDFLibraryCMapParser::ParseBuffer(TZarnBuffer& Buffer, std::string& UseCMapName)
{
    FBuffer = &Buffer;
    if (!FCMap)
    {
        FCMap = std::make_unique<TPelmarPDFLibraryCMap>();
    }
    UseCMapName.clear();
    // The token stack starts empty for each buffer.
    FTokenCount = 0;
    bool InCMap = false;
    TSection Section = sNone;
    std::int32_t EntryCount = 0;
    int TokenIndex = 0;
    std::string Token;
    for (;;)
    {
        NextToken(Token);
        if (Token == "/CMapType")
        {
            NextToken(Token);
            // Type 0 or 1 becomes cmapGIDToCID and 2 becomes cmapToUnicode. The value token
            // replaces "/CMapType", which is never pushed.
            if (Token == "0" || Token == "1")
            {
                FCMap->SetCMapType(cmapGIDToCID);
            }
            else if (Token == "2")
            {
                FCMap->SetCMapType(cmapToUnicode);
            }
        }
        if (Token == "usecmap")
        {
            const std::string& Name = Previous(0);
            // For "/Name usecmap" the token before is the name; its first character, the slash, is
            // dropped.
            UseCMapName = Name.empty() ? Name : Name.substr(1);
        }
        // A comment among a section's entries is no entry token: counting it would shift every
        // later entry of the section.
        if (Section != sNone && EntryCount > 0 && !Token.empty() && Token[0] == '%')
        {
            // Skipping Push as well keeps the comment out of Previous, so the entry's operands
            // stay where the handlers read them.
            continue;
        }
        // "endcmap" or an empty token ends the loop after this token has been handled and pushed.
        const bool Last = Token.empty() || Token == "endcmap";
        if (Token == "begincmap")
        {
            InCMap = true;
            Section = sNone;
        }
        const TSectionKeyword* Keyword = nullptr;
        // The keyword words are all distinct, so at most one row matches.
        for (const TSectionKeyword& K : SectionKeywords)
        {
            if (Token == K.Begin || Token == K.End)
            {
                Keyword = &K;
            }
        }
        // A begin word only counts inside begincmap and outside a section. "2 beginbfchar" gives
        // two entries; a count that is not a number gives 0, so no entries are read until the end
        // word.
        if (InCMap && Section == sNone && Keyword && Token == Keyword->Begin)
        {
            Section = Keyword->Section;
            EntryCount = ZarnStrToIntDef(Previous(0), 0);
            TokenIndex = 0;
        }
        else if (Section != sNone && EntryCount > 0)
        {
            // TokenIndex counts the tokens of the current entry. Char and codespace entries finish
            // at 2 tokens and range entries at 3, so in a range section the second token falls
            // through as unhandled.
            ++TokenIndex;
            bool Handled = true;
            if (TokenIndex == 2 && Section == sCodespaceRange)
            {
                AddCodespaceRange(Previous(0), Token);
            }
            else if (TokenIndex == 2 && Section == sBFChar)
            {
                AddBFRange(Previous(0), Previous(0), Token);
            }
            else if (TokenIndex == 2 && Section == sCIDChar)
            {
                AddCIDRange(Previous(0), Previous(0), Token);
            }
            else if (TokenIndex == 3 && Section == sBFRange && Token == "[")
            {
                ReadBFRangeArray();
            }
            else if (TokenIndex == 3 && Section == sBFRange)
            {
                AddBFRange(Previous(1), Previous(0), Token);
            }
            else if (TokenIndex == 3 && Section == sCIDRange && Token == "[")
            {
                // Arrays of CIDs are not read: the rest of the section is passed over.
                TokenIndex = 100;
                Handled = false;
            }
            else if (TokenIndex == 3 && Section == sCIDRange)
            {
                AddCIDRange(Previous(1), Previous(0), Token);
            }
            else
            {
                Handled = false;
            }
            // Once EntryCount reaches 0, later tokens before the end word are not treated as
            // entries.
            if (Handled)
            {
                TokenIndex = 0;
                --EntryCount;
            }
        }
        // Any section's end word closes the current section, also when the count promised more
        // entries than the section held.
        if (Section != sNone && Keyword && Token == Keyword->End)
        {
            Section = sNone;
            EntryCount = 0;
        }
        Push(Token);
        if (Last)
        {
            break;
        }
    }
}

std::unique_ptr<TPelmarPDFLibraryCMap> ResourcesAddToUnicodeCMapFromString(std::string_view Name,
                                                                           std::string CMapText)
{
    TZarnBuffer Buffer;
    // The buffer takes over the moved text for the parse.
    Buffer.SetAnsiStringSource(std::move(CMapText));
    TPelmarPDFLibraryCMapParser Parser;
    return Parser.ParseCMap(Buffer);
}

int PredefinedCMapResource(std::string_view Name)
{
    for (std::size_t i = 0; i < PredefinedCMapNames.size(); ++i)
    {
        if (Name == PredefinedCMapNames[i])
        {
            // The position of a name in PredefinedCMapNames maps to a resource number: the first
            // name gives PredefinedCMapResourceBase + 1. An unlisted name gives 0.
            return PredefinedCMapResourceBase + 1 + int(i);
        }
    }
    return 0;
}

std::string GetCMapAsString(std::string_view Name)
{
    const int Resource = PredefinedCMapResource(Name);
    // An unlisted name gives an empty string.
    return Resource ? InflateTextDataResource(Resource) : std::string();
}

TZarnWordPairList* LoadCPToUnicode(int CodePage)
{
    // One list per code page is kept for the whole run. Code pages 936, 949 and 950 use slots 1 to
    // 3; every other value falls into slot 0 and loads page 932.
    static std::unique_ptr<TZarnWordPairList> Slots[4];
    int Slot = 0;
    switch (CodePage)
    {
    case 936:
        Slot = 1;
        break;
    case 949:
        Slot = 2;
        break;
    case 950:
        Slot = 3;
        break;
    default:
        CodePage = 932;
        break;
    }
    if (!Slots[Slot])
    {
        auto List = std::make_unique<TZarnWordPairList>();
        const std::string Table = InflateTextDataResource(CIDToUnicodeResourceBase + CodePage);
        // Each two-byte entry is paired with its own position: bytes 0x41 0x00 at offset 2 give
        // the pair (1, 0x0041). A trailing odd byte is ignored.
        for (std::size_t i = 0; i + 1 < Table.size(); i += 2)
        {
            List->Add(std::uint16_t(i / 2),
                      std::uint16_t(std::uint8_t(Table[i]) | std::uint8_t(Table[i + 1]) << 8));
        }
        // The list is sorted once, before it is cached.
        List->Sort();
        Slots[Slot] = std::move(List);
    }
    return Slots[Slot].get();
}

int CMapListGetValue(const std::vector<std::unique_ptr<TPelmarPDFLibraryCMap>>& CMaps, int Index,
                     std::uint32_t Code)
{
    // Every step goes to another CMap of the list, so a chain longer than the list loops.
    for (std::size_t Steps = 0; Steps < CMaps.size(); ++Steps)
    {
        if (Index < 0 || std::size_t(Index) >= CMaps.size() || !CMaps[std::size_t(Index)])
        {
            return -1;
        }
        const TPelmarPDFLibraryCMap& CMap = *CMaps[std::size_t(Index)];
        TCMapUnits Units;
        if (CMap.GetValue(Code, Units) >= 1)
        {
            return Units[0];
        }
        Index = CMap.UseCMap();
    }
    return -1;
}
