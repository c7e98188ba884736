#include "pdf/text/TamselText.h"

#include "pdf/reader/SmartPDFLink.h"
#include "pdf/text/LibraryLog.h"
#include "pdf/text/PageTextList.h"
#include "pdf/text/Renderer.h"
#include "pdf/text/TextList.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

TTamselText::TTamselText() = default;

// The lists go before the files they were read from.
TTamselText::~TTamselText() = default;

std::int32_t TTamselText::IntCast(TPDFTextList* Obj)
{
    return IntCastExtension(Obj);
}

TPDFTextList* TTamselText::ValidDATextBlockListID(std::int32_t TextBlockListID) const
{
    const void* obj = IntUncastExtension(TextBlockListID);
    for (const auto& list : FTextBlockLists) {
        if (list.get() == obj) {
            return list.get();
        }
    }
    return nullptr;
}

std::int32_t TTamselText::DAExtractPageTextBlocks(std::int32_t FileHandle, std::int32_t PageRef,
                                                  std::int32_t ExtractOptions)
{
    TSmartPDFLink* link = ValidFileHandle(FileHandle);
    TPDFIndRef* ref = ValidPageRef(link, PageRef);
    if (!ref) {
        return 0;
    }
    std::unique_ptr<TPDFTextList> list;
    FPageProblems = 0;
    try {
        list = GetPageTextList(*link->Doc(), ref, ExtractOptions, DATextExtractOptions(),
                               &FPageProblems);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // A page the reader cannot get at (its content or resources) gives no text; the
        // other pages of the file are still read.
        PDFLibraryLog(std::string("Page text not read: ") + e.what());
        FPageProblems |= cpUnreadableObject;
        SetLastErrorCode(ErrorPageContentUnreadable);
        return 0;
    }
    if (FPageProblems != 0) {
        SetLastErrorCode(ErrorPageContentUnreadable);
    }
    if (!list) {
        if (PageTextWorkSpent(*link->Doc())) {
            SetLastErrorCode(ErrorTextWorkSpent);
        }
        return 0;
    }
    TPDFTextList* held = list.get();
    FTextBlockLists.push_back(std::move(list));
    return IntCast(held);
}

std::int32_t TTamselText::DACheckPageContent(std::int32_t FileHandle, std::int32_t PageRef)
{
    TSmartPDFLink* link = ValidFileHandle(FileHandle);
    TPDFIndRef* ref = ValidPageRef(link, PageRef);
    FPageProblems = 0;
    FPageDrawsImages = false;
    FPageShowsText = false;
    FPageTextBytes = 0;
    if (!ref) {
        return 0;
    }
    try {
        const TPageContentSurvey survey = SurveyPageContent(*link->Doc(), ref);
        FPageProblems = survey.Read ? survey.Problems : cpUnreadableObject;
        FPageDrawsImages = survey.DrawsImages;
        FPageShowsText = survey.ShowsText;
        FPageTextBytes = survey.TextBytes;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        PDFLibraryLog(std::string("Page content not read: ") + e.what());
        FPageProblems |= cpUnreadableObject;
    }
    if (FPageProblems != 0) {
        SetLastErrorCode(ErrorPageContentUnreadable);
    }
    return 1;
}

std::u16string TTamselText::DAGetPageTextProblem() const
{
    static constexpr std::pair<TPDFContentProblem, const char16_t*> reasons[] = {
        {cpNoContentStream, u"a content stream is missing or its data cannot be found"},
        {cpDamagedData, u"compressed data in it is damaged"},
        {cpDamagedEncoding, u"encoded data in it is damaged"},
        {cpNoFormContent, u"the data of a form in it cannot be found"},
        {cpUnreadableObject, u"an object it needs cannot be read"},
        {cpUnreadableFont, u"a font it uses cannot be read"},
        {cpDamagedContent, u"its content holds damaged data"},
        {cpNestingTooDeep, u"its resources hold data nested too deep to be read"},
        {cpTooCrowded, u"its text is too crowded to be read in full"},
        {cpTextWithoutAppearance, u"a form field or note in it holds text without an appearance "
                                  u"to read it from"},
    };
    std::u16string text;
    for (const auto& [problem, reason] : reasons) {
        if ((FPageProblems & problem) != 0) {
            text += text.empty() ? reason : u"; " + std::u16string(reason);
        }
    }
    return text;
}

std::int32_t TTamselText::DAGetTextBlockCount(std::int32_t TextBlockListID)
{
    const TPDFTextList* list = ValidDATextBlockListID(TextBlockListID);
    return list ? list->TextCount() : 0;
}

std::u16string TTamselText::DAGetTextBlockText(std::int32_t TextBlockListID, std::int32_t Index)
{
    const TPDFTextList* list = ValidDATextBlockListID(TextBlockListID);
    return list ? list->TextString(Index) : std::u16string();
}

double TTamselText::DAGetTextBlockBound(std::int32_t TextBlockListID, std::int32_t Index,
                                        std::int32_t BoundIndex)
{
    const TPDFTextList* list = ValidDATextBlockListID(TextBlockListID);
    return list ? list->TextBounds(Index, BoundIndex) : 0.0;
}

double TTamselText::DAGetTextBlockFontSize(std::int32_t TextBlockListID, std::int32_t Index)
{
    const TPDFTextList* list = ValidDATextBlockListID(TextBlockListID);
    if (!list || Index < 1 || Index > list->TextCount()) {
        return 0.0;
    }
    return list->Texts()[std::size_t(Index - 1)].FontSize;
}

double TTamselText::DAGetTextBlockTrailingBlank(std::int32_t TextBlockListID, std::int32_t Index)
{
    return BlankAdvance(TextBlockListID, Index, false);
}

double TTamselText::DAGetTextBlockLeadingBlank(std::int32_t TextBlockListID, std::int32_t Index)
{
    return BlankAdvance(TextBlockListID, Index, true);
}

double TTamselText::BlankAdvance(std::int32_t TextBlockListID, std::int32_t Index, bool leading)
{
    const TPDFTextList* list = ValidDATextBlockListID(TextBlockListID);
    if (!list || Index < 1 || Index > list->TextCount()) {
        return 0.0;
    }
    const TPDFTextListItem& item = list->Texts()[std::size_t(Index - 1)];
    const std::size_t n = std::min(item.Text.size(), item.Widths.size());
    double blank = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t k = leading ? j : n - 1 - j;
        if (item.Text[k] != u' ') {
            break;
        }
        blank += item.Widths[k];
    }
    return std::isfinite(blank) && blank > 0 ? blank : 0.0;
}

std::int32_t TTamselText::DAReleaseTextBlocks(std::int32_t TextBlockListID)
{
    const TPDFTextList* list = ValidDATextBlockListID(TextBlockListID);
    const auto found =
        std::find_if(FTextBlockLists.begin(), FTextBlockLists.end(),
                     [&](const std::unique_ptr<TPDFTextList>& Held) { return Held.get() == list; });
    if (!list || found == FTextBlockLists.end()) {
        return 0;
    }
    // A list made later at the same address must not answer to this handle.
    ForgetExtension(TextBlockListID);
    FTextBlockLists.erase(found);
    return 1;
}
