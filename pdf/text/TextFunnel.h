#pragma once
// The text funnel: receives the glyph runs that text showing produces while one page is
// interpreted, joins runs that continue one another into text blocks, and hands the blocks
// out as the page's text-block list.

#include "pdf/reader/PDFMatrix.h"
#include "pdf/text/GraphicsState.h"
#include "pdf/text/TextList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct TPDFTextFunnelBlock
{
    // Corners in page space: start and end at the bottom, end and start at the top.
    TPDFDoublePoint P1;
    TPDFDoublePoint P2;
    TPDFDoublePoint P3;
    TPDFDoublePoint P4;
    // Never empty.
    std::u16string Text;
    // The page x at which each UTF-16 unit of Text starts.
    std::vector<double> DXoffsets;
    // Font name, matrix key and colour key of the run that opened the block.
    std::string FontName;
    std::string MatDump;
    std::string Color;
    double TextSize = 0;
    // Integer box, y growing downward; set by UpdateSList.
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t LeftLine = 0;
    std::int32_t RightLine = 0;
    std::int32_t UpLine = 0;
    std::int32_t DownLine = 0;
    bool Used = false;
    // FAppearance when the block was opened.
    int Appearance = 0;
    std::int32_t HCentre = 0;
    std::int32_t VCentre = 0;
    std::vector<double> ColorArray;
};

struct TPDFTextFunnelImage
{
    std::string XObjectName;
    std::string XObjectObjRef;
    TPDFDoublePoint P1;
    TPDFDoublePoint P2;
    TPDFDoublePoint P3;
    TPDFDoublePoint P4;
};

class TPDFTextFunnel
{
public:
    TPDFTextFunnel() = default;

    // Empties blocks and images; options, area and the match flag stay.
    void Clear();
    void SetArea(double Left, double Top, double Width, double Height);
    // False: the next run must open a new block.
    void SetNextMatch(bool Match) { FMatch = Match; }
    void SetNeedImages() { FNeedImages = true; }
    bool NeedImages() const { return FNeedImages; }

    // One glyph run: X, Y (its start at the bottom of its glyph boxes), Width and Height in
    // run space, mapped to the page by Mat; one run-space x offset per UTF-16 unit of AText.
    // Baseline is the run-space y its glyphs stand on: a run continues a block where its start
    // meets the block's end on the baseline, whatever the fonts' descents. The run joins a
    // block, opens one, or is dropped.
    void AddText(const TPDFXForm& Mat, const std::u16string& AText, const TPDFTextColor& Color,
                 const std::string& Font, double TextSize, double X, double Y, double Width,
                 double Height, std::vector<double> ADXoffsets, double Baseline);
    // The same with the glyphs standing on the bottom of their boxes.
    void AddText(const TPDFXForm& Mat, const std::u16string& AText, const TPDFTextColor& Color,
                 const std::string& Font, double TextSize, double X, double Y, double Width,
                 double Height, std::vector<double> ADXoffsets)
    {
        AddText(Mat, AText, Color, Font, TextSize, X, Y, Width, Height, std::move(ADXoffsets), Y);
    }
    void AddImage(const TPDFTextFunnelImage& Image) { FImages.push_back(Image); }

    std::int32_t BlockCount() const { return std::int32_t(FTextBlocks.size()); }
    // The block at position I of the output order; valid after UpdateSList.
    TPDFTextFunnelBlock& TextBlock(std::int32_t I) { return FTextBlocks[SList[std::size_t(I)]]; }
    // Integer boxes of every block, and the output order rebuilt in creation order.
    void UpdateSList();
    // The blocks as a text-block list (sorted with FSortBlocks).
    std::unique_ptr<TPDFTextList> GetTextList();
    // The same, the blocks' texts and offsets moving into the list so that a page's text is
    // not held twice: the funnel's blocks are left empty.
    std::unique_ptr<TPDFTextList> TakeTextList();
    // Blocks compared with runs since Clear.
    std::int64_t Comparisons() const { return FComparisons; }
    // The comparisons reached their bound and runs were dropped.
    bool Crowded() const { return FDropped; }

    static int SortByTopThenLeft(const TPDFTextFunnelBlock& A, const TPDFTextFunnelBlock& B);
    static int SortByLeftThenTop(const TPDFTextFunnelBlock& A, const TPDFTextFunnelBlock& B);
    // A coordinate as text, scaled and measured from the corner FOrigin names.
    std::string TX(double Value) const;
    std::string TY(double Value) const;

    // Options, set by the page text driver before the page is interpreted.
    std::int32_t FOrigin = 0;
    double FScale = 1.0;
    double FPageWidth = 0;
    double FPageHeight = 0;
    bool FSplitWords = false;
    bool FOutputWidths = false;
    double FWordGap = 0.7;
    bool FIgnoreFont = false;
    bool FIgnoreColor = false;
    bool FIgnoreBlocks = false;
    bool FSortBlocks = false;
    bool FIgnoreDescenders = false;
    bool FIgnoreOverlaps = false;
    bool FIgnoreDuplicates = false;
    bool FSplitOnDoubleSpace = false;
    bool FTrimCharsOutsideArea = false;
    bool FSpecialMatch = false;
    bool FIgnoreRotated = false;
    bool FTrimWhitespace = false;
    bool FOutputNonAscii = false;
    bool FRemoveUnderscoreLines = false;
    bool FOutputCMYK = false;
    double FVertScaleFactor = 8.0;
    double FHorzScaleFactor = 5.0;

    bool HasArea() const { return FHasArea; }

    // The clip of the text being shown: a run wholly outside it is not text of the page.
    TPDFClipBox FClip;
    // The annotation appearance being read (0: the page's content): an appearance that draws
    // text over the page's own (a highlight) is text of its own, not a copy.
    int FAppearance = 0;

private:
    std::unique_ptr<TPDFTextList> MakeTextList(bool Take);
    // Index of the block the run at S continues, -1 for none; Spaced: the join inserts a
    // space (a loose word-gap hit); PassOne: found by the first pass.
    // Keys: the blocks filed by their join key (or by their shape key); PassOneOnly: only a
    // block whose end the run's start touches.
    struct TKeyBlocks;
    int FindBlock(std::vector<TKeyBlocks>& Keys, const TPDFDoublePoint& S, int Key, double TextSize,
                  bool PassOneOnly, bool& PassOne, bool& Tight);
    // The number standing for what must match for two runs to join: font name, colour key and
    // matrix key, less what the options ignore. Options stay fixed while a page is read.
    int JoinKey(const std::string& Font, const std::string& Color, const std::string& MatDump);
    // Whether the run of Text starting at S (its baseline at BaselineY) repeats, at the same
    // place, text a block of the same shape key already holds (a word drawn twice to look
    // bold).
    bool Duplicate(const TPDFDoublePoint& S, double BaselineY, int Shape,
                   const std::u16string& Text, double TextSize);
    // The same without the colour: a colour change alone inside a word does not split it.
    int ShapeKey(const std::string& Font, const std::string& MatDump);

    std::vector<TPDFTextFunnelBlock> FTextBlocks;
    // A block as the search sees it: its position in FTextBlocks, its lower left corner, the
    // end of its last run on that run's baseline, and whether it is filed in the rows (a full
    // block is taken out of them and takes no further run).
    struct TKeyedBlock
    {
        std::size_t Index;
        double P1X;
        TPDFDoublePoint P2;
        double P1Y;
        bool Filed = true;
    };
    // The blocks of one join key in ascending position, and their places in that list by
    // rows of the height of BlockRow (by their lower right corner): a run can only continue a
    // block whose corner lies within a few rows of it.
    struct TKeyBlocks
    {
        std::vector<TKeyedBlock> Blocks;
        std::unordered_map<std::int64_t, std::vector<std::size_t>> Rows;
    };
    static std::int64_t BlockRow(double Y);
    static void AddKeyedBlock(std::vector<TKeyBlocks>& Keys, int Key, std::size_t Index,
                              const TPDFDoublePoint& P1, const TPDFDoublePoint& P2);
    static void MoveKeyedBlock(std::vector<TKeyBlocks>& Keys, int Key, std::size_t Index,
                               const TPDFDoublePoint& P2);
    // Takes a block out of the search (it stays in its key's list).
    static void UnfileKeyedBlock(std::vector<TKeyBlocks>& Keys, int Key, std::size_t Index);
    std::vector<TKeyBlocks> FBlocksOfKey;
    std::vector<TKeyBlocks> FBlocksOfShape;
    // Per block of FTextBlocks: its join key and shape key.
    std::vector<std::pair<int, int>> FBlockKeys;
    std::unordered_map<std::string, int> FShapeKeys;
    int FLastShapeKey = -1;
    std::string FLastShapeFont;
    std::string FLastShapeMatDump;
    // Places in a key's list that a search looks at, kept for the next search.
    std::vector<std::size_t> FCandidates;
    std::unordered_map<std::string, int> FJoinKeys;
    // The last key asked for and what it was made of: runs of one line mostly share them.
    int FLastJoinKey = -1;
    std::string FLastJoinFont;
    std::string FLastJoinColor;
    std::string FLastJoinMatDump;
    std::vector<std::size_t> SList;
    std::vector<TPDFTextFunnelImage> FImages;
    bool FMatch = true;
    bool FNeedImages = false;
    bool FHasArea = false;
    double FAreaLeft = 0;
    double FAreaTop = 0;
    double FAreaRight = 0;
    double FAreaBottom = 0;
    // Blocks compared with runs since Clear; the search stops at a bound so that a page of
    // millions of runs cannot take quadratic time.
    std::int64_t FComparisons = 0;
    bool FDropped = false;
    TPDFXForm FLastKeyMatrix;
    std::string FLastMatDump;
};
