#pragma once
// Reading CMaps from their text (ToUnicode and encoding CMaps alike), the predefined CMaps
// carried with the program, and the CID-to-Unicode tables of the four Adobe CJK collections.

#include "pdf/reader/LibraryCollections.h"
#include "pdf/text/ByteBuffer.h"
#include "pdf/text/CMap.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

class TPelmarPDFLibraryCMapParser
{
public:
    TPelmarPDFLibraryCMapParser();

    // A new CMap read from the buffer's position on; the caller owns it.
    std::unique_ptr<TPelmarPDFLibraryCMap> ParseCMap(TZarnBuffer& Buffer);
    // Fills the CMap being parsed (a new one when there is none).
    void ParseBuffer(TZarnBuffer& Buffer, std::string& UseCMapName);

    // The next token; empty at the end of the data or when a token has no end.
    void NextToken(std::string& Token);
    void SkipWhitespace();
    // A hexadecimal string or a decimal integer, not negative; Value is 0 when it fails.
    static bool HexToCardinal(std::string_view Token, std::uint32_t& Value);
    void AddCodespaceRange(std::string_view Lo, std::string_view Hi);
    void AddBFRange(std::string_view Lo, std::string_view Hi, std::string_view Destination);
    void AddCIDRange(std::string_view Lo, std::string_view Hi, std::string_view CID);

private:
    // The token Back places before the current one (0 the latest), or empty.
    const std::string& Previous(std::size_t Back) const;
    void Push(const std::string& Token);
    // The destinations of a bfrange whose targets are an array, after its "[".
    void ReadBFRangeArray();

    TZarnBuffer* FBuffer = nullptr;
    TZarnByteArray FEndOfLine;
    TZarnByteArray FAllWhitespace;
    TZarnByteArray FNonCharacter;
    TZarnByteArray FArray;
    // The three lists above as sets: the parser scans for them at every token.
    TZarnBuffer::TByteSet FEndOfLineSet;
    TZarnBuffer::TByteSet FWhitespaceSet;
    TZarnBuffer::TByteSet FNonCharacterSet;
    std::unique_ptr<TPelmarPDFLibraryCMap> FCMap;
    std::array<std::string, 10> FTokenStack; // latest first
    std::size_t FTokenCount = 0;
};

// A ToUnicode CMap from its text. Name is not used.
std::unique_ptr<TPelmarPDFLibraryCMap> ResourcesAddToUnicodeCMapFromString(std::string_view Name,
                                                                           std::string CMapText);
// The text of the predefined CMap of that exact name; empty when it is not predefined.
std::string GetCMapAsString(std::string_view Name);
// The resource number of a predefined CMap (11001 to 11165), 0 when the name is none of them.
int PredefinedCMapResource(std::string_view Name);
// The CID-to-Unicode table of code page 932 (Adobe-Japan1), 936 (Adobe-GB1), 949
// (Adobe-Korea1) or 950 (Adobe-CNS1); every other code page shares 932's. Loaded once per
// process; the list stays the table's. A CID it gives 0 has no single UTF-16 unit.
TZarnWordPairList* LoadCPToUnicode(int CodePage);

// The first unit that the CMap at Index of CMaps gives Code or, when it gives none, that its
// usecmap parents give, each CMap asked at most once (a chain that loops ends); -1 when none
// maps the code or Index is outside the list.
int CMapListGetValue(const std::vector<std::unique_ptr<TPelmarPDFLibraryCMap>>& CMaps, int Index,
                     std::uint32_t Code);
