#pragma once
// The positioned-text model of the statement recogniser: text runs, lines and pages.
//
// Positions and sizes are integers in 1/300 inch measured from the page's top-left corner;
// Top grows downward. An element covers Left..Right and Top..Bottom inclusive, with
// Right = Left + Width - 1 and Bottom = Top + Height - 1.
//
// Assigning a value classifies the element as text, number or date. Classification talks to
// the date recogniser (the process-wide "dot separates dates" switch), so the order in which
// elements receive their values matters.

#include "model/Runtime.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class TLine;
class TPage;

enum TTextElementType
{
    tenull = 0,
    tetext = 1,
    tenumber = 2,
    tedate = 3
};

// A run's source rectangle in PDF points, as the PDFium engine received it (Top > Bottom).
struct TPDFRect
{
    double Top = 0;
    double Left = 0;
    double Bottom = 0;
    double Right = 0;
};

// A damaged file can place text anywhere. Every element keeps its position within
// +-MaxTextPosition and its size within twice that (about 1.4 km at 300 dpi, far past any
// page), so that the sums the recogniser forms when it combines runs (edges, merged widths,
// middles, gaps) stay far inside int.
constexpr int MaxTextPosition = 1 << 24;

class TTextElement
{
public:
    explicit TTextElement(const String& aValue);
    // Position and size kept within MaxTextPosition.
    TTextElement(const String& aValue, int aTop, int aLeft, int aHeight, int aWidth);
    virtual ~TTextElement() = default;

    TTextElement(const TTextElement&) = delete;
    TTextElement& operator=(const TTextElement&) = delete;

    const String& Value() const { return FValue; }
    // Stores the text and classifies it (see the .cpp for the rules).
    void SetValue(const String& aValue);
    // SetValue, but an unchanged text is not classified again when the date recogniser's dot
    // switch is as it was at the last classification: the answer would be the same. Only for
    // stretches where the switch can only go off (extraction and line grouping).
    void RefreshValue(const String& aValue);
    // A new element with e's text, position, size and line number, classified as SetValue
    // would (taking e's classification over under the condition of RefreshValue).
    static std::unique_ptr<TTextElement> Duplicate(const TTextElement& e);

    // Year for dates written without one; 0 = the process-wide statement year.
    int Year = 0;
    // Invented by the recogniser rather than read from the page.
    bool IsArtificial = false;
    int Top = 0;
    int Height = 0;
    int Left = 0;
    int Width = 0;
    TTextElementType ElementType = tetext;
    // Heading of the column this element was assigned to; not owned.
    TTextElement* HeaderElement = nullptr;
    // 1-based line number on its page for raw runs and the cells merged from them; 0 until
    // line grouping sets it, and for texts split off later.
    int LineNumber = 0;
    // On a printed line of more cells than any statement table has: text that no heading row
    // or transaction line takes in.
    bool Crowded = false;
    // For a word split off a text run: the left and right edges of that run; 0 otherwise.
    int RunLeft = 0;
    int RunRight = 0;
    // For a heading centred over a column of cells set flush left: where a row's cell of that
    // column was seen to begin, left of the heading; 0 while none was.
    int CellsLeft = 0;
    TPDFRect OriginalRect;
    // The size of the run's font (its em) in 1/300 inch, as the engine gave it; 0 when unknown.
    int FontSize = 0;
    // How far the advances of the run's first and last characters reach beyond its box, in
    // 1/300 inch: the gap to a neighbouring run is measured between advances, as the page sets
    // the characters, not between glyph boxes. 0 where the box already follows the advances.
    int AdvanceBefore = 0;
    int AdvanceAfter = 0;
    // The advance of a blank the page draws right after the run's last character, in 1/300
    // inch; 0 for none.
    int BlankAfter = 0;

    int Right() const { return Left + Width - 1; }
    int Bottom() const { return Top + Height - 1; }
    // The edges of the text run this element was split from, or its own.
    int RunLeftEdge() const { return RunRight > 0 ? RunLeft : Left; }
    int RunRightEdge() const { return RunRight > 0 ? RunRight : Right(); }
    int Middle() const;
    int HMiddle() const;
    const String& OutputValue() const { return FValue; }
    double AmountValue() const;
    // 0 when the value holds no date.
    TDateTime DateValue() const;

    // Overlaps the line's box. Nothing calls it; kept for completeness of the model.
    bool FitsLine(const TLine& L) const;
    // Vertical overlap with the line (the name is historical).
    bool FitsLineHorizontally(const TLine& L) const;
    // Horizontal overlap with the heading line (the name is historical).
    bool FitsLineVertically(const TLine& Header) const;
    // Horizontal overlap with another element.
    bool FitsElementVertically(const TTextElement& t) const;
    // next begins no further right of this text than a word gap: the two may be words of one
    // heading; a column gap parts two headings. Between texts as the engine gave them the gap
    // is measured in the font's size where the engine gives it (one size), as the engines'
    // boxes differ in height (tight around the glyphs, or the font's ascent to descent) while
    // the size is the page's own; between words of one text (pieces at their share of its
    // width, whose gaps are only estimated), and without a size, in two text heights.
    bool WordGapBefore(const TTextElement& next) const
    {
        const bool oneText = RunRight > 0 && RunLeft == next.RunLeft && RunRight == next.RunRight;
        const int em = std::max(FontSize, next.FontSize);
        return em > 0 && !oneText ? next.Left - Right() <= em : next.Left - Right() <= 2 * Height;
    }
    bool UnderLine(const TLine& L) const;

    bool isDate() const { return ElementType == tedate; }
    bool isText() const { return ElementType == tetext; }
    bool isAmount() const { return CheckIfAmount(FValue); }
    bool isWholeNumber() const;
    // Digits alone (a sign in front allowed), as an amount column prints whole amounts
    // ("642"): an amount only where a column says so.
    bool isWholeAmount() const;
    // 1 text, 2 amount, 4 date, 0 none.
    int Map() const;
    String ElementTypeAsString() const;
    bool StartsWithDate() const;
    // Longest prefix (ending before a blank within the first 20 characters) that is a date
    // (an amount); outputs untouched when there is none.
    bool ExtractDate(String& sdate, String& smemo) const;
    bool ExtractAmount(String& samount, String& smemo) const;

    static bool CheckIfAmount(const String& s);
    static bool CheckIfDate(const String& s);
    static bool CheckIfNumber(const String& s);
    // Headings are printed with full stops for blanks ("Trans.Date"): s holds a full stop and
    // no digit, and one of its words between blanks and full stops is a sure heading word
    // ("NETFLIX.COM", which only holds one inside a word, is no heading).
    static bool DotsPartHeadingWords(const String& s);

    // These take an element together with its index in page.Texts; BreakHeader, BreakIt and
    // AmountOnLine may insert new elements right behind it.
    static void BreakHeader(TTextElement* t, int tindex, TPage& page);
    static void BreakIt(TTextElement* t, int tindex, TPage& page);
    static bool TextOnlyOnLine(TTextElement* tfirst, int tindex, TPage& page);
    static bool AmountOnLine(TTextElement* tfirst, int tindex, TPage& page);

private:
    TTextElement() = default;
    void Classify();

    String FValue;
    // The dot switch when the value was last classified.
    bool FDotSwitch = true;
};

class TLine
{
public:
    TLine() = default;
    virtual ~TLine() = default;

    TLine(const TLine&) = delete;
    TLine& operator=(const TLine&) = delete;

    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    // Follows the element added last, not the box.
    int Middle = 0;
    // How far below the line's bottom the next printed line may start (see AddText).
    int LastLineHeight = 0;
    // The height of the element added last.
    int LastTextHeight = 0;
    int AverageElementHeight = 0;
    int LineNumber = 0;
    // The page the line is printed on (its number); 0 where unknown.
    int PageNumber = 0;
    // Not owned: the elements belong to their page (or to the recogniser's arena).
    std::vector<TTextElement*> Texts;
    TTextElement* DateText = nullptr;
    TTextElement* AmountText = nullptr;
    // The row printed no date of its own, only a second (value) date: its date is the day's
    // above, and it is a row all the same.
    bool PrintsValueDateOnly = false;

    int Height() const { return Bottom - Top > 1 ? Bottom - Top : 1; }
    String Map() const { return GetMap(); }

    void AddText(TTextElement* T);
    // Empties Texts and the box; Middle, LastLineHeight, DateText and AmountText stay.
    void Clear();
    // s is a comma-separated word list; checkuntil < 0 looks at every element.
    bool HasText(const String& s, int checkuntil) const;
    String GetMap() const;
};

class TPage
{
public:
    TPage() = default;
    virtual ~TPage() = default;

    TPage(const TPage&) = delete;
    TPage& operator=(const TPage&) = delete;

    int Number = 0;
    int Width = 0;
    int Height = 0;
    // Set on page 1 only.
    String Filename;
    // The merged runs the recogniser reads.
    std::vector<std::unique_ptr<TTextElement>> Texts;
    // The raw runs an engine delivered.
    std::vector<std::unique_ptr<TTextElement>> Chars;
    std::vector<std::unique_ptr<TLine>> Lines;
};

using TPageList = std::vector<std::unique_ptr<TPage>>;

// Comparers: negative, zero or positive like a three-way comparison; 0 when either element is
// null or both are the same object.
using TTextElementComparer = int (*)(const TTextElement* a, const TTextElement* b);

// Top, then Left.
int TextElementCharComparer(const TTextElement* a, const TTextElement* b);
// Left only.
int TextElementStrictLeftComparer(const TTextElement* a, const TTextElement* b);
// Column order: within one column by Top, otherwise by Left, with overlapping ranges counting
// as equal. This is not a strict weak ordering, so never hand it to std::sort; use
// SortElements, which tolerates any comparer.
int TextElementColumnComparer(const TTextElement* a, const TTextElement* b);

// Stable merge sort that stays well-defined for comparers that are not orderings.
void SortElements(std::vector<TTextElement*>& list, TTextElementComparer comparer);
void SortElements(std::vector<std::unique_ptr<TTextElement>>& list, TTextElementComparer comparer);

// The part of width that part characters of a text of whole characters take; computed wide so
// that widths from a damaged file cannot overflow, 0 for an empty text.
int WidthShare(int width, int part, int whole);

// The decimal mark of money as a column prints it, a mark and two decimals after a digit at the
// end ('.' for "2,904.55", ',' for "1.234,56"); 0 for any other text.
char16_t CentsMark(const String& s);
// Whether money with cents stands somewhere in the text: a digit, the decimal mark and two
// digits that neither a digit nor a dot follows ("APLICACAO 500,00 D 1.849,55"; not the
// pieces of "12.11.2026").
bool HoldsCents(const String& s);

// Decides, before the rows are read, whether the statement prints its money with a decimal
// comma and never a decimal point ("-235,74", "1.234,56"): then a dot parts a date's pieces
// wherever it stands ("30.07" is a day and month, not an amount), and the texts holding one are
// typed again. Under a decimal point, a column of such texts whose days and months run in
// order is read as dates. Each statement's reading starts with it.
void ReadStatementDecimalMark(const TPageList& pages);
// Back to no decision, as between statements.
void ForgetStatementDecimalMark();

// Words at blanks and control characters; no empty words.
std::vector<String> SplitAtBlanks(const String& s);

// The texts grouped by the printed lines they stand on, top to bottom, each line left to right:
// a text belongs to a line while its middle lies within the line's first text, or its top
// within the upper half of it. A line of more
// than maxTexts texts (drawn text of another kind, or a hostile file), and one that keep
// refuses, is left out.
using TPrintedTexts = std::vector<const TTextElement*>;
std::vector<TPrintedTexts>
GroupPrintedLines(TPrintedTexts texts, size_t maxTexts,
                  const std::function<bool(const TPrintedTexts& line)>& keep = nullptr);

// The words of a comma-separated list as TLine::HasText reads them: a strict split, blanks
// kept inside words, empty words dropped.
std::vector<String> CommaWords(const String& s);
