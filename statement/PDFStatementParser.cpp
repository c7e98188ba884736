#include "statement/PDFStatementParser.h"

#include "model/DateHelper.h"
#include "model/applog.h"
#include "statement/CompleteTable.h"
#include "statement/PDFExtractorPDFium.h"

int PDFiumIndex = -2;

namespace {

// The built-in engine is not part of this build; choosing it must say so rather than
// quietly find nothing.
class TPDFExtractorUnavailable : public TPDFExtractor
{
public:
    void Parse(const String& fileName, TPageList& pages) override
    {
        throw EPdfError(u"The Brisfen PDF engine is not available in this build. "
                        u"Choose \"PDFium\" in the \"PDF Library:\" list.");
    }
};

} // namespace

TPDFStatementParser::TPDFStatementParser(std::uint8_t PDFLibrary)
{
    if (static_cast<int>(PDFLibrary) == PDFiumIndex) {
        FPDFExtractor = std::make_unique<TPDFExtractorPDFium>();
    } else {
        FPDFExtractor = std::make_unique<TPDFExtractorUnavailable>();
    }
}

// Defined here, where TCompleteTable is complete, so the owning list can free its tables.
TPDFStatementParser::~TPDFStatementParser() = default;

void TPDFStatementParser::FillPDFLibraries(TStringList& list)
{
    list.Clear();
    PDFiumIndex = list.Add(u"PDFium");
    list.Add(u"Brisfen");
}

bool TPDFStatementParser::Parse(const String& filename, TParsedTransactionList& transactions,
                                const TPDFParserCallback& Callback)
{
    TPageList pages;
    FPDFExtractor->Process(filename, pages);
    if (Callback) {
        Callback(1, u"extract");
    }
    Run(pages, transactions);
    return true;
}

void TPDFStatementParser::Run(TPageList& pages, TParsedTransactionList& transactions)
{
    TDateHelper::ConsiderDotAsSeparator(true);
    StatementOption = 0;
    StatementType = 0;
    TRunState state;

    const String rule(77, u'=');
    for (size_t n = 0; n < pages.size(); ++n) {
        TPage& page = *pages[n];
        log(rule);
        log(rule);
        log(u"processing page:" + IntToStr(page.Number));
        state.dateHeadingSeen = false;
        if (n == 0) {
            DetectStatementProfile(pages, state);
        } else {
            RemovePageFurniture(page);
        }
        NormalisePage(page, state);
        WalkPage(page, state);
    }
    EmitTransactions(transactions);
}

