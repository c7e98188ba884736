// The Type 1 side of the embedded-program reader: the three portions of a program, PostScript
// tokens, the clear-text font dictionary and the eexec-encrypted portion.

#include "pdf/text/Type1Decoder.h"

#include "pdf/reader/FileStreams.h"
#include "pdf/reader/LibraryHelpers.h"

#include <algorithm>
#include <new>

namespace {

// NUL is treated as whitespace, alongside the usual PostScript blanks.
bool IsWhitespace(char c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// These bytes end a literal name or a bare word. '%' counts among them, so a comment glued to a
// word ends that word.
bool IsDelimiter(char c)
{
    return c == '%' || c == '(' || c == ')' || c == '/' || c == '<' || c == '>' || c == '[' ||
           c == ']' || c == '{' || c == '}';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A token that reads as a whole number, else Default.
std::int64_t TokenNumber(std::string_view Token, std::int64_t Default)
{
    // Only an optional leading minus followed by decimal digits counts as a number. "1.5", "-" and
    // "12a" all give Default.
    if (Token.empty())
    {
        return Default;
    }
    std::size_t i = Token[0] == '-' ? 1 : 0;
    if (i == Token.size())
    {
        return Default;
    }
    std::int64_t Value = 0;
    for (; i < Token.size(); ++i)
    {
        if (!IsDigit(Token[i]))
        {
            return Default;
        }
        // The value is clamped at INT32_MAX at each digit, so "99999999999" gives 2147483647
        // rather than overflowing.
        Value = std::min<std::int64_t>(Value * 10 + (Token[i] - '0'), INT32_MAX);
    }
    return Token[0] == '-' ? -Value : Value;
}

bool SameText(std::string_view A, std::string_view B)
{
    // This is an ASCII case-insensitive compare. Each byte goes through uint8_t first because
    // std::tolower of a negative char is undefined.
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) {
               return std::tolower(std::uint8_t(x)) == std::tolower(std::uint8_t(y));
           });
}

// PostScript tokens over one text, with the RD, ND and NP names the program taught.
class TTokenizer
{
public:
    // Only pointers to the three names are kept. The caller's strings must outlive the tokenizer,
    // and any change to them takes effect from the next token on.
    TTokenizer(std::string_view Data, const std::string* Names[3]) : FData(Data), FNames(Names) {}

    // The next token; empty at the end or where no token can start.
    std::string Next()
    {
        SkipSpace();
        // This also returns empty when SkipSpace stopped on a final blank byte, since a blank
        // starts no token.
        if (FPos >= FData.size())
        {
            return {};
        }
        const char c = FData[FPos];
        // Brackets and braces are single-character tokens even when glued to neighbours, e.g.
        // "{dup" gives "{" and then "/ps:dup".
        if (c == '[' || c == ']' || c == '{' || c == '}')
        {
            ++FPos;
            return std::string(1, c);
        }
        // Taught names are tried before numbers and words. Without this a name such as "-|" would
        // be read as the number token "-", and the '|' after it would end the scan. A match counts
        // only when a blank, a delimiter or the end follows it.
        for (int i = 0; i < 3; ++i)
        {
            const std::string& Name = *FNames[i];
            if (!Name.empty() && FData.substr(FPos, Name.size()) == Name)
            {
                const std::size_t After = FPos + Name.size();
                if (After >= FData.size() || IsWhitespace(FData[After]) || IsDelimiter(FData[After]))
                {
                    FPos = After;
                    return Name;
                }
            }
        }
        // A number is a run of digits with at most one '.'. A lone "-" or "." is still returned as
        // a token.
        if (c == '-' || c == '.' || IsDigit(c))
        {
            std::size_t End = FPos + 1;
            bool Point = c == '.';
            while (End < FData.size() && (IsDigit(FData[End]) || (FData[End] == '.' && !Point)))
            {
                Point = Point || FData[End] == '.';
                ++End;
            }
            return Take(End);
        }
        // The token keeps its parentheses. Depth counts nested pairs, and a backslash skips the
        // byte after it. For "(a(b)c)" the token is the whole text, and an unclosed string ends
        // the scan.
        if (c == '(')
        {
            int Depth = 0;
            for (std::size_t End = FPos; End < FData.size(); ++End)
            {
                if (FData[End] == '\\')
                {
                    ++End;
                }
                else if (FData[End] == '(')
                {
                    ++Depth;
                }
                else if (FData[End] == ')' && --Depth == 0)
                {
                    return Take(End + 1);
                }
            }
            FPos = FData.size();
            return {};
        }
        // The brackets are dropped and the hex digits are returned undecoded.
        if (c == '<' && FPos + 2 < FData.size())
        {
            const std::size_t Close = FData.find('>', FPos + 1);
            if (Close == std::string_view::npos)
            {
                std::string Token(FData.substr(FPos + 1, FData.size() - FPos - 2));
                FPos = FData.size();
                return Token;
            }
            std::string Token(FData.substr(FPos + 1, Close - FPos - 1));
            FPos = Close + 1;
            return Token;
        }
        // A literal name keeps its slash, e.g. "/FontName".
        if (c == '/')
        {
            return Take(WordEnd(FPos + 1));
        }
        // Bare words get the "/ps:" prefix, so an operator such as def becomes "/ps:def" and can't
        // be mistaken for a literal "/def".
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        {
            const std::size_t End = WordEnd(FPos);
            std::string Token = "/ps:" + std::string(FData.substr(FPos, End - FPos));
            FPos = End;
            return Token;
        }
        // Any other byte stops tokenizing: every later Next returns empty.
        FPos = FData.size();
        return {};
    }

    std::size_t Position() const { return FPos; }
    void SetPosition(std::size_t Pos) { FPos = std::min(Pos, FData.size()); }
    std::string_view Data() const { return FData; }

private:
    // A '%' comment runs to the end of its line, and a CR, LF or CR LF ending is consumed with it.
    // The loop repeats because blanks and further comments may follow.
    void SkipSpace()
    {
        for (;;)
        {
            while (FPos + 1 < FData.size() && IsWhitespace(FData[FPos]))
            {
                ++FPos;
            }
            if (FPos < FData.size() && FData[FPos] == '%')
            {
                while (FPos < FData.size() && FData[FPos] != '\n' && FData[FPos] != '\r')
                {
                    ++FPos;
                }
                if (FPos < FData.size() && FData[FPos] == '\r')
                {
                    ++FPos;
                }
                if (FPos < FData.size() && FData[FPos] == '\n')
                {
                    ++FPos;
                }
                continue;
            }
            return;
        }
    }
    std::size_t WordEnd(std::size_t From) const
    {
        while (From < FData.size() && !IsWhitespace(FData[From]) && !IsDelimiter(FData[From]))
        {
            ++From;
        }
        return From;
    }
    std::string Take(std::size_t End)
    {
        std::string Token(FData.substr(FPos, End - FPos));
        FPos = End;
        return Token;
    }

    std::string_view FData;
    std::size_t FPos = 0;
    const std::string** FNames;
};

} // namespace

// FStructure owns every decoded object. FFontDict starts as an empty dictionary from it, so there
// is a dictionary before any program has been decoded.
TPDFType1Decoder::TPDFType1Decoder() : FStructure(std::make_unique<TPDFStructure>())
{
    FFontDict = FStructure->NewDictionary();
}

TPDFType1Decoder::~TPDFType1Decoder() = default;

// Direct objects come back as they are. An indirect reference goes through FOnFindObject when one
// is set, otherwise through the reference's own Obj().
TPDFObject* TPDFType1Decoder::FindObject(TPDFObject* Obj)
{
    auto* Ref = PDFCast<TPDFIndRef>(Obj);
    if (!Ref)
    {
        return Obj;
    }
    return FOnFindObject ? FOnFindObject(Ref) : Ref->Obj();
}

// Length1 and Length2 must both be positive, while Length3 may be zero or absent. Returns true
// only when each portion got its full length. With 100 bytes of data, Length1 40 and Length2 70,
// the encrypted portion gets only 60 bytes, so the result is false, but the portions still hold
// what was read.
bool TPDFType1Decoder::LoadPFBFromPDFStream(TPDFStream* Stream)
{
    if (!Stream)
    {
        return false;
    }
    const auto Length = [this, Stream](std::string_view Key) -> std::int64_t {
        const auto* N = PDFCast<TPDFNumeric>(FindObject(Stream->Dictionary()->FindValueByKeyName(Key)));
        // A negative length counts as none.
        return N ? std::max<std::int64_t>(0, N->AsInteger()) : 0;
    };
    const std::int64_t Length1 = Length("Length1");
    const std::int64_t Length2 = Length("Length2");
    const std::int64_t Length3 = Length("Length3");
    const std::string Data = Stream->GetDecodedStreamWithLookup(
        [this](TPDFIndRef* Ref) { return FOnFindObject ? FOnFindObject(Ref) : Ref->Obj(); });
    if (Length1 <= 0 || Length2 <= 0)
    {
        return false;
    }
    std::size_t At = 0;
    const auto Portion = [&Data, &At](std::int64_t Count) {
        // At never passes Data.size(), so the subtraction can't wrap around.
        const std::size_t Take = std::size_t(std::min<std::int64_t>(Count, std::int64_t(Data.size() - At)));
        std::string Part = Data.substr(At, Take);
        At += Take;
        return Part;
    };
    FClearTextPortion = Portion(Length1);
    FEncryptedPortion = Portion(Length2);
    FFixedContentPortion = Portion(Length3);
    return std::int64_t(FClearTextPortion.size()) == Length1 &&
           std::int64_t(FEncryptedPortion.size()) == Length2 &&
           std::int64_t(FFixedContentPortion.size()) == Length3;
}

// Segments are read in order. The first type 1 or 2 segment is the clear text, the second the
// encrypted portion, the third the fixed content, and later ones are read and dropped. Only a type
// 3 marker gives true; running out of stream before it gives false.
bool TPDFType1Decoder::LoadPFBFromStream(TStream& Stream)
{
    int Segment = 0;
    for (;;)
    {
        std::uint8_t Head[2] = {0, 0};
        // Every segment header must begin with the byte 0x80.
        if (Stream.Read(Head, 1) != 1 || Head[0] != 0x80)
        {
            return false;
        }
        if (Stream.Read(Head + 1, 1) != 1)
        {
            return false;
        }
        const std::uint8_t Type = Head[1];
        if (Type == 3)
        {
            return true;
        }
        // Any other type byte is skipped with no length read, so the very next byte must start a
        // new header.
        if (Type != 1 && Type != 2)
        {
            continue;
        }
        std::uint8_t L[4] = {0, 0, 0, 0};
        if (Stream.Read(L, 4) != 4)
        {
            return false;
        }
        // The segment length is 4 bytes, least significant first: bytes 10 00 00 00 give 16.
        const std::int64_t Length = std::int64_t(L[0]) | std::int64_t(L[1]) << 8 |
                                    std::int64_t(L[2]) << 16 | std::int64_t(L[3]) << 24;
        // Read at most what the stream holds: the length is the font's word.
        const std::int64_t Left = Stream.GetSize() - Stream.GetPosition();
        std::string Bytes = Stream.ReadString(std::min(Length, std::max<std::int64_t>(0, Left)));
        const bool Short = std::int64_t(Bytes.size()) < Length;
        if (Segment == 0)
        {
            FClearTextPortion = std::move(Bytes);
        }
        else if (Segment == 1)
        {
            FEncryptedPortion = std::move(Bytes);
        }
        else if (Segment == 2)
        {
            FFixedContentPortion = std::move(Bytes);
        }
        ++Segment;
        // A short segment is still stored in its portion before the load reports failure.
        if (Short)
        {
            return false;
        }
    }
}

bool TPDFType1Decoder::LoadPFBFromString(const std::string& Source)
{
    if (Source.empty())
    {
        return false;
    }
    TTamselMemoryStream Stream(Source);
    return LoadPFBFromStream(Stream);
}

// An allocation failure is rethrown; every other failure to open or read gives false.
bool TPDFType1Decoder::LoadPFBFromFile(const std::u16string& FileName)
{
    if (!ZarnFileExists(FileName)) {
        return false;
    }
    try {
        const auto Stream = ZarnCreateFileStream(FileName, fmOpenRead | fmShareDenyWrite);
        return LoadPFBFromStream(*Stream);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        // A file that cannot be opened (no permission, gone since the check) is no program.
        return false;
    }
}

// Besides filling Tokens, this collects the Subrs entries into FSubrs and leaves the RD, ND and NP
// names the program defined in FRD, FND and FNP.
void TPDFType1Decoder::Tokenize(std::string_view Data, TTamselStringList& Tokens)
{
    Tokens.Clear();
    if (Data.empty())
    {
        // Empty data resets the three taught names to empty.
        FRD.clear();
        FND.clear();
        FNP.clear();
        return;
    }
    std::string RD = "RD", ND = "ND", NP = "NP";
    // The tokenizer holds pointers to these locals. When the Private dictionary redefines RD, ND
    // or NP below, tokenizing follows the new name at once.
    const std::string* Names[3] = {&RD, &ND, &NP};
    TTokenizer T(Data, Names);
    // Besides the defaults and the taught name, this also accepts "-|", plus literal and bare-word
    // spellings.
    const auto IsRD = [&RD](const std::string& S) {
        return S == "-|" || S == "/-|" || S == "RD" || S == "/RD" || S == "/ps:RD" || S == RD;
    };
    const auto IsND = [&ND](const std::string& S) {
        return S == "|-" || S == "/|-" || S == "ND" || S == "/ND" || S == "/ps:ND" || S == ND;
    };
    bool Private = false, Subrs = false, CharStrings = false, InProc = false;
    std::int64_t Expected = 0, SubrNumber = -1;
    std::string LastName, Previous;
    // The raw bytes after an RD token: one byte skipped, then the length the token before
    // gave, cut at the end of the data.
    const auto RawData = [&]() {
        // For "15 RD <bytes>", Previous is "15". One byte after RD is skipped, then 15 bytes are
        // taken whole, even blanks or '%', and the tokenizer resumes right after them.
        const std::int64_t Length = std::max<std::int64_t>(0, TokenNumber(Previous, 0));
        const std::size_t From = std::min(T.Position() + 1, Data.size());
        const std::size_t Take = std::size_t(std::min<std::int64_t>(Length, std::int64_t(Data.size() - From)));
        T.SetPosition(From + Take);
        return std::string(Data.substr(From, Take));
    };
    for (;;)
    {
        std::string Token = T.Next();
        if (Token.empty())
        {
            break;
        }
        if (Token == "/Private")
        {
            Private = true;
        }
        else if (Token == "/Subrs")
        {
            // "/Subrs 3 array": the count token is consumed here and not added to Tokens, so
            // Expected is 3.
            Subrs = true;
            CharStrings = false;
            Tokens.Add(Token);
            Expected = std::max<std::int64_t>(0, TokenNumber(T.Next(), 0));
            Previous = Token;
            continue;
        }
        else if (Token == "/CharStrings")
        {
            CharStrings = true;
            Subrs = false;
        }
        if (Private)
        {
            // Inside Private, each literal name is remembered. If the procedure that follows calls
            // readstring, def or put, that name becomes RD, ND or NP. Learning NP ends this watch.
            if (Token[0] == '/' && !ZarnStartsWith(Token, "/ps:"))
            {
                LastName = Token.substr(1);
            }
            else if (Token == "{")
            {
                InProc = true;
            }
            else if (Token == "}")
            {
                InProc = false;
            }
            else if (InProc && Token == "/ps:readstring")
            {
                RD = LastName;
            }
            else if (InProc && Token == "/ps:def")
            {
                ND = LastName;
            }
            else if (InProc && Token == "/ps:put")
            {
                NP = LastName;
                Private = false;
            }
        }
        if (Subrs)
        {
            // In "dup 5 12 RD <bytes>", the 5 is consumed as the subroutine number. Without a
            // usable number the entry is numbered by its place in FSubrs.
            if (Token == "/ps:dup")
            {
                Tokens.Add(Token);
                SubrNumber = TokenNumber(T.Next(), -1);
                Previous = Token;
                continue;
            }
            if (IsRD(Token))
            {
                const std::string Bytes = RawData();
                const std::int64_t Number = SubrNumber >= 0 ? SubrNumber : FSubrs.Count();
                // The subroutine number is stored in the object pointer slot, not as a real
                // pointer.
                FSubrs.AddObject(Bytes, reinterpret_cast<void*>(std::intptr_t(Number)));
                // Subrs ends once the array's count of entries is in, or at an ND token. With no
                // usable count, only ND ends it.
                if (Expected > 0 && FSubrs.Count() >= Expected)
                {
                    Subrs = false;
                }
                Previous = Token;
                continue;
            }
            if (IsND(Token))
            {
                Subrs = false;
            }
        }
        else if (CharStrings && IsRD(Token))
        {
            Tokens.Add(Token);
            Tokens.Add(RawData());
            Previous = Token;
            continue;
        }
        Tokens.Add(Token);
        Previous = Token;
    }
    FRD = RD;
    FND = ND;
    FNP = NP;
}

void TPDFType1Decoder::Decrypt(std::uint16_t Key, std::uint16_t Skip, std::string& Output,
                               std::string_view Data)
{
    std::size_t Start = Data.find("eexec");
    // When "eexec" occurs, decryption starts 6 bytes after its start, that is past the word and
    // one separator byte. Otherwise it starts at the first byte.
    Start = Start == std::string_view::npos ? 0 : std::min(Start + 6, Data.size());
    std::uint32_t R = Key;
    std::size_t Dropped = 0;
    Output.reserve(Output.size() + Data.size() - Start);
    for (std::size_t i = Start; i < Data.size(); ++i)
    {
        const std::uint8_t Cipher = std::uint8_t(Data[i]);
        // Each plain byte is the cipher byte XORed with the high byte of R. With R at 55665
        // (0xD971), a first cipher byte 0x00 gives 0xD9.
        const std::uint8_t Plain = std::uint8_t(Cipher ^ (R >> 8));
        R = ((Cipher + R) * 52845u + 22719u) & 0xFFFF;
        // The first Skip plain bytes are dropped, but they still advance R. Output is appended to,
        // not replaced.
        if (Dropped < Skip)
        {
            ++Dropped;
            continue;
        }
        Output.push_back(char(Plain));
    }
}

bool TPDFType1Decoder::TakeFontMatrix(TPDFArray* Matrix)
{
    if (!Matrix || !Matrix->AllItemsNumeric())
    {
        return false;
    }
    double* Places[6] = {&FFontMatrix.eM11, &FFontMatrix.eM12, &FFontMatrix.eM21,
                         &FFontMatrix.eM22, &FFontMatrix.eDx,  &FFontMatrix.eDy};
    // Entries are scaled by 1000, so a matrix entry of 0.001 becomes 1. With fewer than six items,
    // the later fields keep their values. AllItemsNumeric ensures each cast below succeeds.
    for (int i = 0; i < std::min(6, Matrix->GetCount()); ++i)
    {
        *Places[i] = PDFCast<TPDFNumeric>(Matrix->GetItem(i))->AsDouble() * 1000;
    }
    return true;
}

// The clear-text tokens are rewritten into PDF object syntax and parsed with FStructure. For
// example "/FontInfo 9 dict dup begin ... end readonly def" becomes "/FontInfo << ... >>". Returns
// false, keeping the old dictionary, when the text does not parse as a dictionary.
bool TPDFType1Decoder::DecodeFontDict()
{
    // FEncoding is filled first, so codes the program's Encoding array leaves out keep these
    // names.
    GetCharsetNames(0, FEncoding);
    TTamselStringList List;
    Tokenize(FClearTextPortion, List);
    std::vector<std::string> T(std::size_t(List.Count()));
    for (int i = 0; i < List.Count(); ++i)
    {
        T[std::size_t(i)] = List.QGet(i);
    }
    const std::size_t Count = T.size();
    // The first token at or after From that Match accepts, Count when none. Nothing below
    // makes a /ps:begin, /ps:def or /ps:readonly token, it only turns them into others, so
    // a search goes on from where the last one of its kind stopped: searching from scratch,
    // many dict or Encoding tokens with nothing after them cost the square of the tokens.
    struct TCursor
    {
        std::size_t From = 0;
        std::size_t Found = 0;
    };
    const auto Forward = [&T, Count](TCursor& Cursor, std::size_t From, auto Match) {
        // When From is not before the last search's From, the search resumes at the last find, or
        // at From if that is later.
        std::size_t j = From >= Cursor.From ? std::max(From, Cursor.Found) : From;
        while (j < Count && !Match(T[j]))
        {
            ++j;
        }
        Cursor = {From, j};
        return j;
    };
    TCursor Begins, Ends;
    const auto IsBegin = [](const std::string& Token) { return Token == "/ps:begin"; };
    const auto IsEnd = [](const std::string& Token) { return Token == "/ps:def" || Token == "/ps:readonly"; };
    for (std::size_t i = 0; i < Count; ++i)
    {
        std::string& Token = T[i];
        // Tokens from here up to, but not including, the next dict token are dropped. That dict is
        // then handled when the loop reaches it.
        if (Token == "/ps:FontDirectory")
        {
            std::size_t j = i;
            for (; j < Count && T[j] != "/ps:dict"; ++j)
            {
                T[j].clear();
            }
            continue;
        }
        if (Token == "/ps:readonly" || Token == "/ps:def" || Token == "/ps:currentdict" ||
            Token == "/ps:currentfile")
        {
            Token.clear();
        }
        else if (Token == "/ps:end")
        {
            Token = ">>";
        }
        else if (Token == "{")
        {
            Token = "[";
        }
        else if (Token == "}")
        {
            Token = "]";
        }
        else if (Token == "/ps:dict")
        {
            Token.clear();
            // The dict count before the operator is dropped. The next begin at or after the dict
            // becomes "<<" and the matching end becomes ">>".
            if (i > 0)
            {
                T[i - 1].clear();
            }
            const std::size_t j = Forward(Begins, i + 1, IsBegin);
            if (j < Count)
            {
                T[j] = "<<";
            }
        }
        else if (Token == "/Encoding" && i + 2 < Count)
        {
            if (T[i + 1] == "/ps:StandardEncoding")
            {
                T[i + 1] = "/StandardEncoding";
            }
            else if (T[i + 2] == "/ps:array")
            {
                T[i + 1] = "[";
                std::size_t j = i + 2;
                for (; j < Count - 1 && T[j] != "/ps:dup"; ++j)
                {
                    T[j].clear();
                }
                // With no dup found, the loop stops at the last token, which is dropped as well.
                if (T[j] != "/ps:dup")
                {
                    T[j].clear();
                }
                j = Forward(Ends, j, IsEnd);
                if (j < Count - 1)
                {
                    T[j] = "]";
                }
            }
        }
        else if (Token == "/ps:dup" || Token == "/ps:put")
        {
            Token.clear();
        }
    }
    std::string Text;
    for (const std::string& Token : T)
    {
        if (!Token.empty())
        {
            Text += Token;
            Text += ' ';
        }
    }
    // Remaining tokens are joined with single spaces. The result must parse as a dictionary.
    auto* Dict = PDFCast<TPDFDictionary>(FStructure->Decode(Text));
    if (!Dict)
    {
        return false;
    }
    // The previous dictionary is removed from FStructure only after the new one has parsed.
    FStructure->RemoveObject(FFontDict);
    FFontDict = Dict;
    FFontBBox = PDFCast<TPDFArray>(Dict->FindValueByKeyName("FontBBox"));
    if (const auto* Encoding = PDFCast<TPDFArray>(Dict->FindValueByKeyName("Encoding")))
    {
        // Each number sets the current code and each name after it fills that code. For "[ 32
        // /space 65 /A ]", code 32 gets "space" and 65 gets "A"; codes outside 0 to 255 are
        // ignored.
        std::int64_t Code = 0;
        for (int i = 0; i < Encoding->GetCount(); ++i)
        {
            const TPDFObject* Item = Encoding->GetItem(i);
            if (const auto* Number = PDFCast<TPDFNumeric>(Item))
            {
                Code = Number->AsInteger();
            }
            else if (const auto* Name = PDFCast<TPDFName>(Item))
            {
                if (Code >= 0 && Code <= 255)
                {
                    FEncoding[std::size_t(Code)] = Name->Name();
                }
            }
        }
    }
    FFontMatrixArray = PDFCast<TPDFArray>(Dict->FindValueByKeyName("FontMatrix"));
    TakeFontMatrix(FFontMatrixArray);
    return true;
}

bool TPDFType1Decoder::DecodeEncryptedPortion()
{
    std::string Plain;
    // The first 4 plain bytes are dropped before tokenizing.
    Decrypt(55665, 4, Plain, FEncryptedPortion);
    TTamselStringList T;
    Tokenize(Plain, T);
    const auto Find = [&T](std::string_view Key) {
        for (int i = 0; i < T.Count(); ++i)
        {
            if (SameText(T.QGet(i), Key))
            {
                return i;
            }
        }
        return -1;
    };
    // The search is case-insensitive. Without /lenIV, or with a value that is not a whole number,
    // FLenIV is 4.
    const int LenIV = Find("/lenIV");
    FLenIV = LenIV >= 0 && LenIV + 1 < T.Count()
                 ? std::int32_t(TokenNumber(T.QGet(LenIV + 1), 4))
                 : 4;
    const int At = Find("/CharStrings");
    // A /CharStrings at index 0 is rejected as well, since the loop needs a name before each RD.
    if (At <= 0)
    {
        return false;
    }
    FCharStringNames.Clear();
    FCharStringValues.Clear();
    // With no number after /CharStrings, Count is 0. It then only goes negative below, so every
    // charstring found is taken.
    std::int64_t Count = At + 1 < T.Count() ? TokenNumber(T.QGet(At + 1), 0) : 0;
    const std::string RD = FRD;
    for (int i = At + 1; i + 2 < T.Count() + 1 && i < T.Count(); ++i)
    {
        const std::string& Token = T.QGet(i);
        const bool IsRD = Token == "-|" || Token == "/-|" || Token == "RD" || Token == "/RD" ||
                          Token == "/ps:RD" || Token == RD;
        if (!IsRD)
        {
            continue;
        }
        // A trailing RD with no bytes after it ends the scan.
        if (i + 1 >= T.Count() || i < 2)
        {
            break;
        }
        const std::string& Name = T.QGet(i - 2);
        // The leading slash is dropped from the name, and the bytes are stored as they stand.
        FCharStringNames.Add(Name.empty() ? Name : Name.substr(1));
        FCharStringValues.Add(T.QGet(i + 1));
        ++i;
        if (--Count == 0)
        {
            break;
        }
    }
    return true;
}
