#pragma once
// The text of one page for the fuzz entry points: objects by number (object 1 the page),
// the page's content given directly, rendered in text mode with the built-in engine's
// funnel settings, and every block read back; then rendered once more without fonts, as a
// page is looked at for damage only.

#include "pdf/reader/PDFObjects.h"
#include "pdf/text/FontCollection.h"
#include "pdf/text/Renderer.h"

#include <map>
#include <string>

// Catalog: the number of the object whose /OCProperties gives the default layer states (0:
// none).
inline void FuzzPageText(const std::map<int, TPDFObject*>& Objects, std::string Content,
                         int Catalog = 0)
{
    const auto find = [&](TPDFIndRef* Ref) -> TPDFObject* {
        const auto found = Objects.find(Ref->ObjNum);
        return found == Objects.end() ? nullptr : found->second;
    };
    TPDFFontCollection fonts;
    fonts.FInstallFonts = true;
    fonts.FUsingTextFunnel = true;
    fonts.FOnFindObject = find;
    TPDFRenderer renderer(&fonts);
    renderer.FOnFindObject = find;
    renderer.FDestination = rdTextFunnel;
    const auto catalog = Objects.find(Catalog);
    renderer.SetDefaultGroupStates(
        catalog == Objects.end() ? nullptr : PDFCast<TPDFDictionary>(catalog->second));
    const auto page = Objects.find(1);
    renderer.FPageDict = page == Objects.end() ? nullptr : PDFCast<TPDFDictionary>(page->second);
    TPDFTextFunnel& funnel = renderer.TextFunnel();
    funnel.FPageWidth = 612;
    funnel.FPageHeight = 792;
    funnel.FWordGap = 0.2;
    funnel.FIgnoreRotated = true;
    funnel.FIgnoreDuplicates = true;
    funnel.FSplitOnDoubleSpace = true;
    renderer.SetPageContent(Content);
    renderer.Render();
    const auto list = funnel.GetTextList();
    for (int i = 1; i <= list->TextCount(); ++i) {
        list->TextString(i);
        list->TextBounds(i, 1);
    }

    // The same page looked at for what cannot be read, without fonts (as PDFium's road has
    // it looked at).
    TPDFRenderer survey(nullptr);
    survey.FOnFindObject = find;
    survey.FDestination = rdTextFunnel;
    survey.FPageDict = renderer.FPageDict;
    survey.SetPageContent(std::move(Content));
    survey.Render();
    (void)survey.ContentProblems();
}
