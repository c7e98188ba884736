#pragma once
// The PDF library's façade. Its direct-access operations (DA...) open a file for reading
// without loading it and answer questions about it; everything they hand out is an integer
// handle (0x58000000 + a slot of the handle table, 0 for none), and failures are told by
// return value and LastErrorCode: 401 the file cannot be opened, 404 a bad password, 409 a
// damaged structure, 411 no such file, 413 the document's text has taken all the work it may
// (ReaderLimits::MaxDocumentTextWork): no later page's text is read.

#include "pdf/reader/GDIPlusSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TPDFIndRef;
class TPDFTextList;
class TSmartPDFLink;

// Text-extraction options, copied into every page extraction.
struct TZarnExtractionOptions
{
    double WordGap = 0.7;
    bool IgnoreFont = false;
    bool IgnoreColor = false;
    bool IgnoreBlocks = false;
    bool SortBlocks = false;
    bool SplitOnDoubleSpace = false;
    bool TrimCharsOutsideArea = false;
    bool SpecialMatch = false;
    bool IgnoreRotated = false;
    bool TrimWhitespace = false;
    bool OutputNonAscii = false;
    bool RemoveUnderscoreLines = false;
    bool HasArea = false;
    double AreaLeft = 0;
    double AreaTop = 0;
    double AreaWidth = 0;
    double AreaHeight = 0;
    bool OutputCMYK = false;
    bool IgnoreDescenders = false;
    bool IgnoreOverlaps = false;
    bool IgnoreDuplicates = false;
    double HorzScaleFactor = 5.0;
    double VertScaleFactor = 8.0;
};

struct TZarnFloatRect
{
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

// The editing side's working document; this road needs only its measurement scale.
class TPDFDocument
{
public:
    double FScale = 1.0;
};

// Text-block lists are made and freed by text extraction, which supplies the deleter.
using TOwnedTextList = std::unique_ptr<TPDFTextList, void (*)(TPDFTextList*)>;

class TTamsel
{
public:
    static constexpr std::int32_t ErrorTextWorkSpent = 413;

    TTamsel();
    virtual ~TTamsel();
    TTamsel(const TTamsel&) = delete;
    TTamsel& operator=(const TTamsel&) = delete;

    // ---- Handles ----------------------------------------------------------------------------

    // The object's handle; a new slot the first time (0 for nullptr).
    std::int32_t IntCast(TPDFDocument* Obj);
    std::int32_t IntCast(TSmartPDFLink* Obj);
    std::int32_t IntCast(TPDFIndRef* Obj);
    std::int32_t IntCast(TPDFTextList* Obj);
    // The link of an open file, else nullptr.
    TSmartPDFLink* ValidFileHandle(std::int32_t FileHandle) const;
    // The reference of a page of that file, else nullptr.
    TPDFIndRef* ValidPageRef(TSmartPDFLink* Link, std::int32_t PageRef) const;
    // A text-block list still held, else nullptr (a released list is never touched).
    TPDFTextList* ValidDATextBlockListID(std::int32_t TextBlockListID) const;

    // ---- Direct access ----------------------------------------------------------------------

    std::int32_t DAOpenFileReadOnly(const std::u16string& InputFileName,
                                    const std::u16string& Password);
    // 0 for a bad handle.
    std::int32_t DAGetPageCount(std::int32_t FileHandle);
    // The page's reference handle; 0 when there is no such page or the handle is bad.
    std::int32_t DAFindPage(std::int32_t FileHandle, std::int32_t Page);
    // The media box's size in points; 0 for a bad handle.
    double DAGetPageWidth(std::int32_t FileHandle, std::int32_t PageRef);
    double DAGetPageHeight(std::int32_t FileHandle, std::int32_t PageRef);
    // Returns the last error code and clears it.
    std::int32_t LastErrorCode();
    // 0 points, 1 millimetres, 2 inches (others count as 0); always 1.
    std::int32_t SetMeasurementUnits(std::int32_t MeasurementUnits);
    std::int32_t DASetTextExtractionWordGap(double NewWordGap);
    // Boolean option 1..15 to NewValue 0 or 1; 1, or 0 when nothing changed.
    std::int32_t DASetTextExtractionOptions(std::int32_t OptionID, std::int32_t NewValue);

    // Text-block operations; defined with the page text driver (pdf/text).
    std::int32_t DAExtractPageTextBlocks(std::int32_t FileHandle, std::int32_t PageRef,
                                         std::int32_t ExtractOptions);
    std::int32_t DAGetTextBlockCount(std::int32_t TextBlockListID);
    std::u16string DAGetTextBlockText(std::int32_t TextBlockListID, std::int32_t Index);
    double DAGetTextBlockBound(std::int32_t TextBlockListID, std::int32_t Index,
                               std::int32_t BoundIndex);
    std::int32_t DAReleaseTextBlocks(std::int32_t TextBlockListID);

    const TZarnExtractionOptions& DATextExtractOptions() const { return FDATextExtractOptions; }
    const TGDIPlusSettings& GDIPlusSettings() const { return FGDIPlusSettings; }
    TPDFDocument* SelectedDocument() const { return FSelDoc; }

protected:
    // For text extraction: a list handed out keeps its handle and belongs to the façade until
    // released or the façade goes.
    std::int32_t AddTextBlockList(TOwnedTextList List);
    // Frees a held list; false when it is not held.
    bool ReleaseTextBlockList(TPDFTextList* List);

private:
    enum class THandleKind
    {
        Document,
        FileLink,
        PageRef,
        TextBlockList
    };
    struct THandleSlot
    {
        const void* Object;
        THandleKind Kind;
    };
    std::int32_t IntCastAs(const void* Obj, THandleKind Kind);
    const void* IntUncast(std::int32_t Handle, THandleKind Kind) const;

    std::vector<std::unique_ptr<TPDFDocument>> FDocs;
    TPDFDocument* FSelDoc = nullptr;
    std::int32_t FLastErrorCode = 0;
    std::vector<std::unique_ptr<TSmartPDFLink>> FOpenFiles;
    TGDIPlusSettings FGDIPlusSettings;
    TZarnExtractionOptions FDATextExtractOptions;
    TZarnFloatRect FDARenderArea;
    std::vector<THandleSlot> FIntCasts;
    // Slot by object, so handing out a handle does not search the table.
    std::unordered_map<const void*, std::int32_t> FIntCastSlots;
    std::vector<TOwnedTextList> FTextBlockLists;
};

class TPelmarPDFLibrary1413 : public TTamsel
{
};

// The class the built-in statement engine creates.
class TPelmarPDFLibrary : public TPelmarPDFLibrary1413
{
};
