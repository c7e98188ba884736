/*
 * Gives callers integer handles for documents, open file links, page references and objects of
 * derived façades, and maps those handles back by kind. Each handle is HandleBase plus a slot of
 * FIntCasts, a table that only grows, while FIntCastSlots finds the slot of an object already
 * cast. The DA queries on a file pass its handle through ValidFileHandle, and those on a page also
 * pass through ValidPageRef, answering 0 or false when either check fails. Open failures wait in
 * FLastErrorCode until LastErrorCode reads and clears it.
 */
#include "pdf/reader/Tamsel.h"

#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/SmartPDFLink.h"

#include <algorithm>
#include <utility>

namespace {

// Base bits and slot bits do not overlap, so slot 5 becomes 0x58000005 and Handle &
// HandleIndexMask gives 5 back.
constexpr std::int32_t HandleBase = 0x58000000;
constexpr std::int32_t HandleIndexMask = 0x07FFFFFF;

} // namespace

TTamsel::TTamsel()
{
    DefaultGDIPlusSettings(FGDIPlusSettings);
    // The blank working document takes the first handle.
    FDocs.push_back(std::make_unique<TPDFDocument>());
    FSelDoc = FDocs.back().get();
    // Slot 0, so this document's handle is HandleBase itself; the returned value is not needed.
    IntCast(FSelDoc);
}

TTamsel::~TTamsel()
{
    FDocs.clear();
    FIntCasts.clear();
    FOpenFiles.clear();
}

std::int32_t TTamsel::IntCastAs(const void* Obj, THandleKind Kind)
{
    if (!Obj) {
        return 0;
    }
    const auto found = FIntCastSlots.find(Obj);
    // An object already cast under another kind gets a fresh slot below, and the map then points
    // to that newer slot.
    if (found != FIntCastSlots.end() && FIntCasts[std::size_t(found->second)].Kind == Kind) {
        return HandleBase + found->second;
    }
    // The table only grows: a slot stays with its object for the life of the façade.
    const auto slot = std::int32_t(FIntCasts.size());
    // A larger slot would spill into the base bits, so no handle is given.
    if (slot > HandleIndexMask) {
        return 0;
    }
    FIntCasts.push_back({Obj, Kind});
    FIntCastSlots[Obj] = slot;
    return HandleBase + slot;
}

std::int32_t TTamsel::IntCast(TPDFDocument* Obj)
{
    return IntCastAs(Obj, THandleKind::Document);
}

std::int32_t TTamsel::IntCast(TSmartPDFLink* Obj)
{
    return IntCastAs(Obj, THandleKind::FileLink);
}

std::int32_t TTamsel::IntCast(TPDFIndRef* Obj)
{
    return IntCastAs(Obj, THandleKind::PageRef);
}

std::int32_t TTamsel::IntCastExtension(const void* Obj)
{
    return IntCastAs(Obj, THandleKind::Extension);
}

const void* TTamsel::IntUncastExtension(std::int32_t Handle) const
{
    return IntUncast(Handle, THandleKind::Extension);
}

void TTamsel::ForgetExtension(std::int32_t Handle)
{
    const void* obj = IntUncastExtension(Handle);
    if (!obj) {
        return;
    }
    FIntCastSlots.erase(obj);
    // The slot is emptied, not reused: the old handle now uncasts to nullptr, and no later object
    // shares it.
    FIntCasts[std::size_t(Handle & HandleIndexMask)].Object = nullptr;
}

const void* TTamsel::IntUncast(std::int32_t Handle, THandleKind Kind) const
{
    if ((Handle & HandleBase) != HandleBase) {
        return nullptr;
    }
    const std::size_t slot = std::size_t(Handle & HandleIndexMask);
    // A slot cast under another kind fails here, so a page handle cannot pass as a file handle.
    if (slot >= FIntCasts.size() || FIntCasts[slot].Kind != Kind) {
        return nullptr;
    }
    return FIntCasts[slot].Object;
}

TSmartPDFLink* TTamsel::ValidFileHandle(std::int32_t FileHandle) const
{
    const void* obj = IntUncast(FileHandle, THandleKind::FileLink);
    // The slot's pointer is trusted only once it is found among the open files; the nullptr of a
    // bad handle matches no link.
    for (const auto& link : FOpenFiles) {
        if (link.get() == obj) {
            return link.get();
        }
    }
    return nullptr;
}

TPDFIndRef* TTamsel::ValidPageRef(TSmartPDFLink* Link, std::int32_t PageRef) const
{
    auto* ref =
        static_cast<TPDFIndRef*>(const_cast<void*>(IntUncast(PageRef, THandleKind::PageRef)));
    // The file's document must accept the reference as one of its pages, so a page handle from one
    // file is refused with another file's handle. A null Link covers a bad file handle.
    if (!Link || !Link->Doc() || !ref || !Link->Doc()->IsPage(ref)) {
        return nullptr;
    }
    return ref;
}

std::int32_t TTamsel::DAOpenFileReadOnly(const std::u16string& InputFileName,
                                         const std::u16string& Password)
{
    FLastErrorCode = 0;
    auto link = std::make_unique<TSmartPDFLink>(InputFileName, true, Password);
    if (link->Okay()) {
        FOpenFiles.push_back(std::move(link));
        return IntCast(FOpenFiles.back().get());
    }
    static const std::pair<const char*, std::int32_t> Problems[] = {
        {"CouldNotOpen", ErrorCouldNotOpen},
        {"PublicKeySecurity", ErrorPublicKeySecurity},
        {"BadPassword", ErrorBadPassword},
        {"UnsupportedEncryption", ErrorUnsupportedEncryption},
        {"BadStructure", ErrorBadStructure},
        {"FileNotFound", ErrorFileNotFound},
        {"NotPDF", ErrorNotPDF},
    };
    // A problem name not in the list leaves the code 0.
    for (const auto& [problem, code] : Problems) {
        if (link->OpenProblem() == problem) {
            FLastErrorCode = code;
        }
    }
    return 0;
}

std::int32_t TTamsel::DAGetPageCount(std::int32_t FileHandle)
{
    TSmartPDFLink* link = ValidFileHandle(FileHandle);
    return link ? link->Doc()->PageCount() : 0;
}

std::int32_t TTamsel::DAFindPage(std::int32_t FileHandle, std::int32_t Page)
{
    TSmartPDFLink* link = ValidFileHandle(FileHandle);
    // A missing page gives nullptr, which IntCast turns into 0; asking twice for a page returns
    // the same handle.
    return link ? IntCast(link->Doc()->FindPage(Page)) : 0;
}

double TTamsel::DAGetPageWidth(std::int32_t FileHandle, std::int32_t PageRef)
{
    TSmartPDFLink* link = ValidFileHandle(FileHandle);
    TPDFIndRef* ref = ValidPageRef(link, PageRef);
    return ref ? link->Doc()->GetPageWidth(ref) : 0.0;
}

double TTamsel::DAGetPageHeight(std::int32_t FileHandle, std::int32_t PageRef)
{
    TSmartPDFLink* link = ValidFileHandle(FileHandle);
    TPDFIndRef* ref = ValidPageRef(link, PageRef);
    return ref ? link->Doc()->GetPageHeight(ref) : 0.0;
}

std::int32_t TTamsel::DAGetPageRotation(std::int32_t FileHandle, std::int32_t PageRef)
{
    TSmartPDFLink* link = ValidFileHandle(FileHandle);
    TPDFIndRef* ref = ValidPageRef(link, PageRef);
    return ref ? link->Doc()->GetPageRotation(ref) : 0;
}

bool TTamsel::DAIndexDamaged(std::int32_t FileHandle) const
{
    TSmartPDFLink* link = ValidFileHandle(FileHandle);
    return link && link->Reader() && link->Reader()->IndexDamaged();
}

bool TTamsel::DAIndexReadPast(std::int32_t FileHandle) const
{
    TSmartPDFLink* link = ValidFileHandle(FileHandle);
    return link && link->Reader() && link->Reader()->IndexReadPast();
}

std::int32_t TTamsel::LastErrorCode()
{
    // Reading clears the code, so a second call gives 0 until another failure.
    return std::exchange(FLastErrorCode, 0);
}

std::int32_t TTamsel::SetMeasurementUnits(std::int32_t MeasurementUnits)
{
    switch (MeasurementUnits) {
    // The scale turns points into the chosen unit: a 612-point width times 25.4/72 is 215.9 mm,
    // and times 1/72 it is 8.5 in.
    case 1:
        FSelDoc->FScale = 25.4 / 72;
        break;
    case 2:
        FSelDoc->FScale = 1.0 / 72;
        break;
    default:
        FSelDoc->FScale = 1.0;
        break;
    }
    return 1;
}

std::int32_t TTamsel::DASetTextExtractionWordGap(double NewWordGap)
{
    FDATextExtractOptions.WordGap = NewWordGap;
    return 1;
}

std::int32_t TTamsel::DASetTextExtractionOptions(std::int32_t OptionID, std::int32_t NewValue)
{
    if (NewValue != 0 && NewValue != 1) {
        return 0;
    }
    TZarnExtractionOptions& o = FDATextExtractOptions;
    // The array's order numbers the options: OptionID 1 is IgnoreFont and 4 is OutputCMYK, not the
    // order of the struct's fields.
    bool* const options[] = {
        &o.IgnoreFont,           &o.IgnoreColor,      &o.IgnoreBlocks,
        &o.OutputCMYK,           &o.SortBlocks,       &o.IgnoreDescenders,
        &o.IgnoreOverlaps,       &o.IgnoreDuplicates, &o.SplitOnDoubleSpace,
        &o.TrimCharsOutsideArea, &o.SpecialMatch,     &o.IgnoreRotated,
        &o.TrimWhitespace,       &o.OutputNonAscii,   &o.RemoveUnderscoreLines};
    // Both checks come before the write, so a bad value or ID returns 0 with nothing changed.
    if (OptionID < 1 || OptionID > 15) {
        return 0;
    }
    *options[OptionID - 1] = NewValue == 1;
    return 1;
}
