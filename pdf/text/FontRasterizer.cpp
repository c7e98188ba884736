/*
 * Holds what text extraction reads from font programs: object lookup through an optional hook, a
 * Type 3 font's matrix and glyph procedures, and TrueType widths by glyph name. LoadFromPDFDict
 * fills CharNames and CharProcs side by side, with each name carrying its procedure's index, and
 * GetCharProc finds a name and follows that index. TrueType widths come from the parser that
 * FParser owns, matched by post name first and by Macintosh glyph order otherwise.
 */
#include "pdf/text/FontRasterizer.h"

#include "pdf/text/TrueTypeParser.h"

TPDFObject* TPDFFontRasterizer::FindObject(TPDFIndRef* Ref)
{
    // A null reference gives nullptr without calling the hook.
    if (!Ref)
    {
        return nullptr;
    }
    return FOnFindObject ? FOnFindObject(Ref) : Ref->Obj();
}

// ---- Type 3 ------------------------------------------------------------------------------------

TPDFType3Rasterizer::TPDFType3Rasterizer() = default;

void TPDFType3Rasterizer::LoadFromPDFDict(TPDFDictionary* Dict)
{
    // All state is reset before Dict is checked, so a null Dict leaves an identity matrix and
    // empty lists.
    FDict = Dict;
    FontMatrix = TPDFXForm();
    CharNames.Clear();
    CharProcs.Clear();
    if (!Dict)
    {
        return;
    }
    // Follows one level of reference only.
    const auto resolve = [this](TPDFObject* Obj) -> TPDFObject* {
        if (auto* Ref = PDFCast<TPDFIndRef>(Obj))
        {
            return FindObject(Ref);
        }
        return Obj;
    };
    if (const auto* Matrix = PDFCast<TPDFArray>(resolve(Dict->FindValueByKeyName("FontMatrix"))))
    {
        // Example: [0.001 0 0 0.001 0 0] replaces all six places, while a five-item array leaves
        // the identity untouched.
        if (Matrix->GetCount() == 6)
        {
            double* Places[6] = {&FontMatrix.eM11, &FontMatrix.eM12, &FontMatrix.eM21,
                                 &FontMatrix.eM22, &FontMatrix.eDx,  &FontMatrix.eDy};
            for (int i = 0; i < 6; ++i)
            {
                if (const auto* Number = PDFCast<TPDFNumeric>(Matrix->GetItem(i)))
                {
                    *Places[i] = Number->AsDouble();
                }
            }
        }
    }
    if (const auto* Procs = PDFCast<TPDFDictionary>(resolve(Dict->FindValueByKeyName("CharProcs"))))
    {
        for (int i = 0; i < Procs->GetCount(); ++i)
        {
            const TPDFEntry Entry = Procs->GetEntry(i);
            // The loop index is stored as the name's object, so the pairing with CharProcs does
            // not depend on the order of CharNames.
            CharNames.AddObject(Entry.Key ? Entry.Key->Name() : std::string(),
                                reinterpret_cast<void*>(std::intptr_t(i)));
            std::string Text;
            // Only procedures reached by reference are read. A direct or unresolvable value still
            // adds an empty procedure, so the indexes stay aligned.
            if (auto* Ref = PDFCast<TPDFIndRef>(Entry.Value))
            {
                if (auto* Stream = PDFCast<TPDFStream>(FindObject(Ref)))
                {
                    if (FOnDecrypt)
                    {
                        // Around each stream, the decrypt hook runs before decoding and the
                        // encrypt hook after it.
                        FOnDecrypt(Stream, Ref);
                    }
                    Text = Stream->GetDecodedStream();
                    if (FOnEncrypt)
                    {
                        FOnEncrypt(Stream, Ref);
                    }
                }
            }
            CharProcs.Add(Text);
        }
    }
    CharNames.SetSorted(true);
}

std::string TPDFType3Rasterizer::GetCharProc(std::string_view CharName) const
{
    const int Index = CharNames.IndexOf(CharName);
    if (Index < 0)
    {
        return {};
    }
    const auto Proc = int(reinterpret_cast<std::intptr_t>(CharNames.Objects(Index)));
    // An index outside CharProcs gives an empty procedure instead of a read past the end.
    return Proc >= 0 && Proc < CharProcs.Count() ? CharProcs.QGet(Proc) : std::string();
}

// ---- TrueType ----------------------------------------------------------------------------------

TPDFTrueTypeRasterizer2::TPDFTrueTypeRasterizer2() : FParser(std::make_unique<TPDFTrueTypeParser>())
{
}

TPDFTrueTypeRasterizer2::~TPDFTrueTypeRasterizer2() = default;

void TPDFTrueTypeRasterizer2::GetWidths(const TPDFCharsetNames& CharSet,
                                        TPDFCharsetWidths& Widths) const
{
    for (std::size_t Code = 0; Code < CharSet.size(); ++Code)
    {
        const std::int32_t Glyph = FParser->HasPostName(CharSet[Code]);
        // A negative result means that no glyph has that post name.
        if (Glyph >= 0)
        {
            Widths[Code] = FParser->GetWidth(Glyph);
        }
        else if (Code > 28)
        {
            Widths[Code] = FParser->GetWidth(std::int32_t(Code) - 29);
        }
    }
}
