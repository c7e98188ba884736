#pragma once
// The PDF library's façade. Its direct-access operations (DA...) open a file for reading
// without loading it and answer questions about it; everything they hand out is an integer
// handle (0x58000000 + a slot of the handle table, 0 for none), and failures are told by
// return value and LastErrorCode (the Error... constants below). Page text is not read here:
// text extraction builds its façade on this one (pdf/text/TamselText.h).

#include "pdf/reader/GDIPlusSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TPDFIndRef;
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

class TTamsel
{
public:
    // Why DAOpenFileReadOnly gave no handle; 0 for a failure it cannot explain.
    static constexpr std::int32_t ErrorCouldNotOpen = 401;      // exists, cannot be read
    static constexpr std::int32_t ErrorPublicKeySecurity = 403; // needs a certificate
    static constexpr std::int32_t ErrorBadPassword = 404;
    static constexpr std::int32_t ErrorUnsupportedEncryption = 405;
    static constexpr std::int32_t ErrorBadStructure = 409; // no cross-reference data or trailer
    static constexpr std::int32_t ErrorFileNotFound = 411;
    static constexpr std::int32_t ErrorNotPDF = 415; // no "%PDF-" header

    TTamsel();
    virtual ~TTamsel();
    TTamsel(const TTamsel&) = delete;
    TTamsel& operator=(const TTamsel&) = delete;

    // ---- Handles ----------------------------------------------------------------------------

    // The object's handle; a new slot the first time (0 for nullptr).
    std::int32_t IntCast(TPDFDocument* Obj);
    std::int32_t IntCast(TSmartPDFLink* Obj);
    std::int32_t IntCast(TPDFIndRef* Obj);
    // The link of an open file, else nullptr.
    TSmartPDFLink* ValidFileHandle(std::int32_t FileHandle) const;
    // The reference of a page of that file, else nullptr.
    TPDFIndRef* ValidPageRef(TSmartPDFLink* Link, std::int32_t PageRef) const;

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
    // The page's /Rotate: 0, 90, 180 or 270 degrees clockwise; 0 for a bad handle.
    std::int32_t DAGetPageRotation(std::int32_t FileHandle, std::int32_t PageRef);
    // Whether the file's index (its cross-reference data) proved damaged so far: entries lost
    // from a damaged stream of them, or an object looked up that is not where its entry says.
    // Objects looked up later may still find damage; false for a bad handle.
    bool DAIndexDamaged(std::int32_t FileHandle) const;
    // Whether an object looked up so far was found only by reading past the tail of the object
    // before it, where its entry led: read right, though another reader may lose it.
    bool DAIndexReadPast(std::int32_t FileHandle) const;
    // Returns the last error code and clears it.
    std::int32_t LastErrorCode();
    // The last error code, left for LastErrorCode to tell.
    std::int32_t PendingErrorCode() const { return FLastErrorCode; }
    // 0 points, 1 millimetres, 2 inches (others count as 0); always 1.
    std::int32_t SetMeasurementUnits(std::int32_t MeasurementUnits);
    std::int32_t DASetTextExtractionWordGap(double NewWordGap);
    // Boolean option 1..15 to NewValue 0 or 1; 1, or 0 when nothing changed.
    std::int32_t DASetTextExtractionOptions(std::int32_t OptionID, std::int32_t NewValue);

    const TZarnExtractionOptions& DATextExtractOptions() const { return FDATextExtractOptions; }
    const TGDIPlusSettings& GDIPlusSettings() const { return FGDIPlusSettings; }
    TPDFDocument* SelectedDocument() const { return FSelDoc; }

protected:
    // For a façade built on this one: handles for objects of its own (text-block lists) from
    // the same table, so that no handle designates two objects; and the object of such a
    // handle, else nullptr.
    std::int32_t IntCastExtension(const void* Obj);
    const void* IntUncastExtension(std::int32_t Handle) const;
    // The object of the handle is gone: the handle designates nothing from now on, and an
    // object made later at the same address gets a handle of its own.
    void ForgetExtension(std::int32_t Handle);
    void SetLastErrorCode(std::int32_t Code) { FLastErrorCode = Code; }

private:
    enum class THandleKind
    {
        Document,
        FileLink,
        PageRef,
        Extension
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
};
