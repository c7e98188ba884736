#include "pdf/text/TextFunnel.h"

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/ReaderLimits.h"

#include <algorithm>
#include <cmath>

namespace {

TPDFDoublePoint Map(const TPDFXForm& M, double X, double Y)
{
    TPDFDoublePoint result;
    DoPDFXForm(M, {X, Y}, result);
    return result;
}

double Distance(const TPDFDoublePoint& A, const TPDFDoublePoint& B)
{
    return std::hypot(A.X - B.X, A.Y - B.Y);
}

bool Finite(const TPDFDoublePoint& P)
{
    return std::isfinite(P.X) && std::isfinite(P.Y);
}

bool Equal(const TPDFDoublePoint& A, const TPDFDoublePoint& B)
{
    return A.X == B.X && A.Y == B.Y;
}

std::string DumpMat(const TPDFXForm& M)
{
    return ZarnDoubleToStr(M.eM11, 4) + ZarnDoubleToStr(M.eM12, 4) + ZarnDoubleToStr(M.eM21, 4) +
           ZarnDoubleToStr(M.eM22, 4);
}

// Rounded half to even, held within +-2^29 so that a far-off block's box, its size and
// its centre stay 32-bit numbers.
std::int32_t Rounded(double Value)
{
    constexpr std::int64_t bound = std::int64_t{1} << 29;
    return std::int32_t(std::clamp(ZarnRound(Value), -bound, bound));
}

// Keeps units First..Last of the run and moves its start to the first of them, as trimming
// and the area cut both do.
void CutRun(std::u16string& Text, std::vector<double>& D, double& X, double& Width,
            std::size_t First, std::size_t Last, bool MoreAfter)
{
    const double start = D[First];
    X += start;
    Width = MoreAfter ? D[Last + 1] - start : Width - start;
    Text = Text.substr(First, Last - First + 1);
    std::vector<double> kept(D.begin() + std::ptrdiff_t(First),
                             D.begin() + std::ptrdiff_t(Last) + 1);
    for (double& d : kept) {
        d -= start;
    }
    D = std::move(kept);
}

} // namespace

void TPDFTextFunnel::Clear()
{
    FTextBlocks.clear();
    FBlocksOfKey.clear();
    FBlocksOfShape.clear();
    FBlockKeys.clear();
    FJoinKeys.clear();
    FShapeKeys.clear();
    FLastShapeKey = -1;
    FLastJoinKey = -1;
    SList.clear();
    FImages.clear();
    FComparisons = 0;
    FDropped = false;
    FClip = TPDFClipBox();
}

void TPDFTextFunnel::SetArea(double Left, double Top, double Width, double Height)
{
    FHasArea = true;
    FAreaLeft = Left;
    FAreaTop = Top;
    FAreaRight = Left + Width;
    FAreaBottom = Top - Height;
}

int TPDFTextFunnel::JoinKey(const std::string& Font, const std::string& Color,
                            const std::string& MatDump)
{
    if (FLastJoinKey >= 0 && Font == FLastJoinFont && Color == FLastJoinColor &&
        MatDump == FLastJoinMatDump) {
        return FLastJoinKey;
    }
    std::string key = FIgnoreFont ? std::string() : Font;
    key += '\0';
    key += FIgnoreColor ? std::string() : Color;
    key += '\0';
    key += FIgnoreBlocks ? std::string() : MatDump;
    FLastJoinKey = FJoinKeys.try_emplace(std::move(key), int(FJoinKeys.size())).first->second;
    FLastJoinFont = Font;
    FLastJoinColor = Color;
    FLastJoinMatDump = MatDump;
    return FLastJoinKey;
}

int TPDFTextFunnel::ShapeKey(const std::string& Font, const std::string& MatDump)
{
    if (FLastShapeKey >= 0 && Font == FLastShapeFont && MatDump == FLastShapeMatDump) {
        return FLastShapeKey;
    }
    FLastShapeFont = Font;
    FLastShapeMatDump = MatDump;
    std::string key = FIgnoreFont ? std::string() : Font;
    key += '\0';
    key += FIgnoreBlocks ? std::string() : MatDump;
    FLastShapeKey = FShapeKeys.try_emplace(std::move(key), int(FShapeKeys.size())).first->second;
    return FLastShapeKey;
}

namespace {

// Height of the rows blocks are filed by: the second pass reaches 2 units up and down.
constexpr double RowHeight = 2.0;
// A search that would look at more rows than this looks at every block of its key.
constexpr std::int64_t MaxRowsSearched = 64;

} // namespace

std::int64_t TPDFTextFunnel::BlockRow(double Y)
{
    // Far-off corners share the outermost rows; the search checks every corner it is given.
    constexpr double Outer = 1e15;
    return std::int64_t(std::floor(std::clamp(Y / RowHeight, -Outer, Outer)));
}

void TPDFTextFunnel::AddKeyedBlock(std::vector<TKeyBlocks>& Keys, int Key, std::size_t Index,
                                   const TPDFDoublePoint& P1, const TPDFDoublePoint& P2)
{
    if (Keys.size() <= std::size_t(Key)) {
        Keys.resize(std::size_t(Key) + 1);
    }
    TKeyBlocks& sameKey = Keys[std::size_t(Key)];
    sameKey.Blocks.push_back({Index, P1.X, P2, P1.Y, true});
    sameKey.Rows[BlockRow(P2.Y)].push_back(sameKey.Blocks.size() - 1);
}

void TPDFTextFunnel::MoveKeyedBlock(std::vector<TKeyBlocks>& Keys, int Key, std::size_t Index,
                                    const TPDFDoublePoint& P2)
{
    TKeyBlocks& sameKey = Keys[std::size_t(Key)];
    const auto at = std::lower_bound(
        sameKey.Blocks.begin(), sameKey.Blocks.end(), Index,
        [](const TKeyedBlock& Block, std::size_t Position) { return Block.Index < Position; });
    const std::size_t place = std::size_t(at - sameKey.Blocks.begin());
    const std::int64_t from = BlockRow(at->P2.Y);
    const std::int64_t to = BlockRow(P2.Y);
    at->P2 = P2;
    if (from == to) {
        return;
    }
    std::vector<std::size_t>& old = sameKey.Rows[from];
    old.erase(std::find(old.begin(), old.end(), place));
    std::vector<std::size_t>& row = sameKey.Rows[to];
    row.insert(std::lower_bound(row.begin(), row.end(), place), place);
}

void TPDFTextFunnel::UnfileKeyedBlock(std::vector<TKeyBlocks>& Keys, int Key, std::size_t Index)
{
    TKeyBlocks& sameKey = Keys[std::size_t(Key)];
    const auto at = std::lower_bound(
        sameKey.Blocks.begin(), sameKey.Blocks.end(), Index,
        [](const TKeyedBlock& Block, std::size_t Position) { return Block.Index < Position; });
    if (!at->Filed) {
        return;
    }
    at->Filed = false;
    std::vector<std::size_t>& row = sameKey.Rows[BlockRow(at->P2.Y)];
    const auto filed = std::find(row.begin(), row.end(), std::size_t(at - sameKey.Blocks.begin()));
    if (filed != row.end()) {
        row.erase(filed);
    }
}

int TPDFTextFunnel::FindBlock(std::vector<TKeyBlocks>& Keys, const TPDFDoublePoint& S, int Key,
                              double TextSize, bool PassOneOnly, bool& PassOne, bool& Tight)
{
    PassOne = false;
    Tight = false;
    if (!FMatch || FTextBlocks.empty()) {
        return -1;
    }
    const std::size_t first = FSpecialMatch ? FTextBlocks.size() - 1 : 0;
    ++FComparisons;
    const double limit = TextSize / 10;
    // Only blocks of the same key whose corner lies within reach of S in height can match
    // (both passes below ask for it); they are visited in the order of the list.
    if (std::size_t(Key) >= Keys.size()) {
        return -1;
    }
    const TKeyBlocks& sameKey = Keys[std::size_t(Key)];
    const std::size_t from = std::size_t(
        std::lower_bound(sameKey.Blocks.begin(), sameKey.Blocks.end(), first,
                         [](const TKeyedBlock& Block, std::size_t Index) { return Block.Index < Index; }) -
        sameKey.Blocks.begin());
    const double reach = std::max(limit, RowHeight);
    // A row more on each side: S.Y - reach is rounded.
    const std::int64_t low = BlockRow(S.Y - reach) - 1;
    const std::int64_t high = BlockRow(S.Y + reach) + 1;
    FCandidates.clear();
    if (high - low > MaxRowsSearched) {
        // A full block taken out of the rows stays out: a shorter run would fit it, and moving
        // it would look for it in a row that no longer holds it.
        for (std::size_t place = from; place < sameKey.Blocks.size(); ++place) {
            if (sameKey.Blocks[place].Filed) {
                FCandidates.push_back(place);
            }
        }
    } else {
        // Each row lists its places in order: the rows are merged, not sorted again.
        for (std::int64_t r = low; r <= high; ++r) {
            const auto row = sameKey.Rows.find(r);
            if (row == sameKey.Rows.end()) {
                continue;
            }
            const std::vector<std::size_t>& places = row->second;
            const std::size_t before = FCandidates.size();
            FCandidates.insert(FCandidates.end(),
                               std::lower_bound(places.begin(), places.end(), from), places.end());
            std::inplace_merge(FCandidates.begin(), FCandidates.begin() + std::ptrdiff_t(before),
                               FCandidates.end());
        }
    }
    // Each candidate is compared in up to two passes.
    FComparisons += 2 * std::int64_t(FCandidates.size());

    for (const std::size_t place : FCandidates) {
        const TKeyedBlock& b = sameKey.Blocks[place];
        const std::size_t i = b.Index;
        double distance;
        if (S.Y == b.P2.Y) {
            distance = (b.P1X < S.X && S.X < b.P2.X) ? 0 : std::fabs(S.X - b.P2.X);
        } else if (std::fabs(S.X - b.P2.X) >= limit || std::fabs(S.Y - b.P2.Y) >= limit) {
            // The distance is at least the larger of the two differences.
            continue;
        } else {
            distance = Distance(S, b.P2);
        }
        if (distance < limit) {
            PassOne = true;
            return int(i);
        }
    }
    if (PassOneOnly) {
        return -1;
    }
    const double gap = TextSize * FWordGap / 0.7;
    for (const std::size_t place : FCandidates) {
        const TKeyedBlock& b = sameKey.Blocks[place];
        const std::size_t i = b.Index;
        if (!(std::fabs(b.P2.Y - S.Y) < 2.0) || std::fabs(S.X - b.P2.X) >= gap) {
            continue;
        }
        const double distance = Distance(S, b.P2);
        if (distance < gap) {
            Tight = distance < 0.15 * gap;
            return int(i);
        }
    }
    return -1;
}

bool TPDFTextFunnel::Duplicate(const TPDFDoublePoint& S, double BaselineY, int Shape,
                               const std::u16string& Text, double TextSize)
{
    if (std::size_t(Shape) >= FBlocksOfShape.size()) {
        return false;
    }
    // Copies drawn to thicken the glyphs lie a small part of the text size apart, less
    // than any glyph is wide.
    const double near = TextSize / 10;
    const TKeyBlocks& sameShape = FBlocksOfShape[std::size_t(Shape)];
    // Blocks are filed by the baseline of their last run.
    const std::int64_t low = BlockRow(BaselineY - near);
    const std::int64_t high = BlockRow(BaselineY + near);
    if (high - low > MaxRowsSearched) {
        return false;
    }
    for (std::int64_t r = low; r <= high; ++r) {
        const auto row = sameShape.Rows.find(r);
        if (row == sameShape.Rows.end()) {
            continue;
        }
        FComparisons += std::int64_t(row->second.size());
        for (const std::size_t place : row->second) {
            // Most blocks of a crowded row start on another line: told without their text.
            const TKeyedBlock& keyed = sameShape.Blocks[place];
            if (!(std::fabs(keyed.P1Y - S.Y) < near)) {
                continue;
            }
            const TPDFTextFunnelBlock& b = FTextBlocks[keyed.Index];
            if (b.Appearance != FAppearance || !(std::fabs(b.P1.Y - S.Y) < near) ||
                S.X < b.P1.X - near || S.X > b.P2.X) {
                continue;
            }
            // The unit of the block drawn nearest to the run's start.
            const auto at = std::lower_bound(b.DXoffsets.begin(), b.DXoffsets.end(), S.X - near);
            if (at == b.DXoffsets.end() || !(std::fabs(*at - S.X) < near)) {
                continue;
            }
            const std::size_t k = std::size_t(at - b.DXoffsets.begin());
            if (b.Text.compare(k, Text.size(), Text) == 0) {
                return true;
            }
        }
    }
    return false;
}

void TPDFTextFunnel::AddText(const TPDFXForm& Mat, const std::u16string& AText,
                             const TPDFTextColor& Color, const std::string& Font, double TextSize,
                             double X, double Y, double Width, double Height,
                             std::vector<double> ADXoffsets, double Baseline)
{
    // A page that has used up its search budget is hostile: its further runs are dropped.
    if (FComparisons > ReaderLimits::MaxFunnelComparisons) {
        FDropped = true;
        return;
    }
    // Runs of one text line share their matrix: its key is made once.
    if (Mat.eM11 != FLastKeyMatrix.eM11 || Mat.eM12 != FLastKeyMatrix.eM12 ||
        Mat.eM21 != FLastKeyMatrix.eM21 || Mat.eM22 != FLastKeyMatrix.eM22 ||
        FLastMatDump.empty()) {
        FLastKeyMatrix = Mat;
        FLastMatDump = DumpMat(Mat);
    }
    const std::string& matDump = FLastMatDump;

    std::u16string t;
    std::vector<double> D;
    t.reserve(AText.size());
    D.reserve(AText.size());
    const double base = ADXoffsets.empty() ? 0 : ADXoffsets[0];
    for (std::size_t k = 0; k < AText.size(); ++k) {
        if (AText[k] != u'\0') {
            t.push_back(AText[k]);
            // A missing offset continues from the last one given.
            const double offset = k < ADXoffsets.size()
                                      ? ADXoffsets[k]
                                      : (ADXoffsets.empty() ? 0 : ADXoffsets.back());
            D.push_back(offset - base);
        }
    }
    if (t.empty()) {
        return;
    }

    bool rotated = false;
    if (FIgnoreRotated && (Mat.eM12 != 0 || Mat.eM21 != 0)) {
        if (!(Mat.eM21 < 0.005)) {
            return;
        }
        rotated = true;
    }

    if (FTrimWhitespace) {
        const auto s = t.find_first_not_of(u' ');
        if (s == std::u16string::npos) {
            return;
        }
        const auto l = t.find_last_not_of(u' ');
        CutRun(t, D, X, Width, s, l, l + 1 < t.size());
    }

    if (FRemoveUnderscoreLines && t.find_first_not_of(u'_') == std::u16string::npos) {
        return;
    }

    if (FHasArea) {
        const TPDFDoublePoint s = Map(Mat, X, Y);
        if (s.Y > FAreaTop || s.Y < FAreaBottom) {
            return;
        }
        if (!FTrimCharsOutsideArea) {
            if (s.X < FAreaLeft || s.X > FAreaRight) {
                return;
            }
        } else {
            if (s.Y == FAreaTop || s.Y == FAreaBottom) {
                return;
            }
            std::size_t first = t.size();
            std::size_t last = 0;
            for (std::size_t k = 0; k < t.size(); ++k) {
                const double x = s.X + D[k] * Mat.eM11;
                if (FAreaLeft < x && x < FAreaRight) {
                    first = std::min(first, k);
                    last = k;
                }
            }
            if (first == t.size()) {
                return;
            }
            CutRun(t, D, X, Width, first, last, last + 1 < t.size());
        }
    }

    // Corners, and the start and end on the baseline; a run whose geometry is not finite has
    // no place on the page.
    const TPDFDoublePoint p1 = Map(Mat, X, Y);
    const TPDFDoublePoint p2 = Map(Mat, X + Width, Y);
    const TPDFDoublePoint p3 = Map(Mat, X + Width, Y + Height);
    const TPDFDoublePoint p4 = Map(Mat, X, Y + Height);
    const TPDFDoublePoint start = Map(Mat, X, Baseline);
    const TPDFDoublePoint end = Map(Mat, X + Width, Baseline);
    if (!Finite(p1) || !Finite(p2) || !Finite(p3) || !Finite(p4) || !Finite(start) ||
        !Finite(end) || !std::isfinite(TextSize) ||
        !std::all_of(D.begin(), D.end(), [](double d) { return std::isfinite(d); })) {
        return;
    }
    if (FClip.Set) {
        const auto [left, right] = std::minmax({p1.X, p2.X, p3.X, p4.X});
        const auto [bottom, top] = std::minmax({p1.Y, p2.Y, p3.Y, p4.Y});
        if (FClip.Excludes(left, bottom, right, top)) {
            return;
        }
    }

    if (FIgnoreOverlaps) {
        if (t.find_first_not_of(u' ') == std::u16string::npos) {
            return;
        }
        const TPDFDoublePoint c = Map(Mat, X + Width / 2, Y + Height / 2);
        FComparisons += std::int64_t(FTextBlocks.size());
        for (const TPDFTextFunnelBlock& b : FTextBlocks) {
            double r = b.P3.X;
            if (rotated) {
                r -= (b.P3.X - b.P1.X) * 0.1;
            }
            if (b.P1.X <= c.X && c.X <= r && b.P1.Y <= c.Y && c.Y <= b.P3.Y) {
                if (!FIgnoreDuplicates || t == b.Text) {
                    return;
                }
            }
        }
    }

    bool passOne = false;
    bool tight = false;
    const int key = JoinKey(Font, Color.HexColor, matDump);
    const int shape = ShapeKey(Font, matDump);
    if (FIgnoreDuplicates && Duplicate(p1, start.Y, shape, t, TextSize)) {
        return;
    }
    int hit = FindBlock(FBlocksOfKey, start, key, TextSize, false, passOne, tight);
    // A run in another colour continues a word it touches (a digit printed in a lighter
    // grey), but only inside the word: at a blank the colour still starts a new block.
    if (hit < 0 && !FIgnoreColor && t.front() != u' ') {
        const int touched =
            FindBlock(FBlocksOfShape, start, shape, TextSize, true, passOne, tight);
        if (touched >= 0 && FTextBlocks[std::size_t(touched)].Text.back() != u' ') {
            hit = touched;
        }
    }

    std::vector<double> xs(t.size());
    for (std::size_t k = 0; k < t.size(); ++k) {
        xs[k] = p1.X + (D[k] - D[0]) * Mat.eM11;
    }

    // A full block takes no more runs: it leaves the search, and the run opens a block.
    if (hit >= 0 &&
        FTextBlocks[std::size_t(hit)].Text.size() + t.size() + 1 > ReaderLimits::MaxBlockUnits) {
        const auto [blockKey, blockShape] = FBlockKeys[std::size_t(hit)];
        UnfileKeyedBlock(FBlocksOfKey, blockKey, std::size_t(hit));
        UnfileKeyedBlock(FBlocksOfShape, blockShape, std::size_t(hit));
        hit = -1;
    }
    bool newBlock = hit < 0;
    if (!newBlock) {
        TPDFTextFunnelBlock& b = FTextBlocks[std::size_t(hit)];
        if (passOne) {
            newBlock = Distance(p2, b.P2) == 0 || Equal(p3, b.P3) ||
                       (p1.X >= b.P1.X && p3.X <= b.P3.X && p1.Y == b.P1.Y);
            if (!newBlock) {
                b.Text += t;
                b.DXoffsets.insert(b.DXoffsets.end(), xs.begin(), xs.end());
            }
        } else if (!FSplitWords) {
            if (!tight) {
                b.Text += u' ';
                b.DXoffsets.push_back(b.P2.X);
            }
            b.Text += t;
            b.DXoffsets.insert(b.DXoffsets.end(), xs.begin(), xs.end());
        } else if (tight) {
            b.Text += t;
            b.DXoffsets.push_back(b.P2.X);
            b.DXoffsets.insert(b.DXoffsets.end(), xs.begin() + 1, xs.end());
        } else {
            newBlock = true;
        }
        if (!newBlock) {
            b.P2 = p2;
            b.P3 = p3;
            const auto [blockKey, blockShape] = FBlockKeys[std::size_t(hit)];
            MoveKeyedBlock(FBlocksOfKey, blockKey, std::size_t(hit), end);
            MoveKeyedBlock(FBlocksOfShape, blockShape, std::size_t(hit), end);
        }
    }
    if (newBlock) {
        TPDFTextFunnelBlock b;
        b.P1 = p1;
        b.P2 = p2;
        b.P3 = p3;
        b.P4 = p4;
        b.Text = std::move(t);
        b.DXoffsets = std::move(xs);
        b.FontName = Font;
        b.MatDump = matDump;
        b.Color = Color.HexColor;
        b.TextSize = TextSize;
        b.ColorArray = Color.Color;
        b.Appearance = FAppearance;
        FTextBlocks.push_back(std::move(b));
        FBlockKeys.emplace_back(key, shape);
        AddKeyedBlock(FBlocksOfKey, key, FTextBlocks.size() - 1, p1, end);
        AddKeyedBlock(FBlocksOfShape, shape, FTextBlocks.size() - 1, p1, end);
    }
    FMatch = true;
}

void TPDFTextFunnel::UpdateSList()
{
    for (TPDFTextFunnelBlock& b : FTextBlocks) {
        b.Left = Rounded(b.P1.X);
        b.Top = Rounded(FPageHeight - b.P3.Y);
        b.Right = Rounded(b.P3.X);
        b.Bottom = Rounded(FPageHeight - b.P1.Y);
        b.Width = b.Right - b.Left;
        b.Height = b.Bottom - b.Top;
        b.LeftLine = b.RightLine = b.UpLine = b.DownLine = -1;
        b.VCentre = Rounded(b.Top + b.Height / 2.0);
        b.HCentre = Rounded(b.Left + b.Width / 2.0);
    }
    SList.resize(FTextBlocks.size());
    for (std::size_t i = 0; i < SList.size(); ++i) {
        SList[i] = i;
    }
}

std::unique_ptr<TPDFTextList> TPDFTextFunnel::GetTextList()
{
    return MakeTextList(false);
}

std::unique_ptr<TPDFTextList> TPDFTextFunnel::TakeTextList()
{
    return MakeTextList(true);
}

std::unique_ptr<TPDFTextList> TPDFTextFunnel::MakeTextList(bool Take)
{
    UpdateSList();
    if (FSortBlocks) {
        std::stable_sort(SList.begin(), SList.end(), [this](std::size_t a, std::size_t b) {
            return SortByTopThenLeft(FTextBlocks[a], FTextBlocks[b]) < 0;
        });
    }
    auto list = std::make_unique<TPDFTextList>();
    for (const std::size_t index : SList) {
        TPDFTextFunnelBlock& b = FTextBlocks[index];
        TPDFTextListItem item;
        item.Bounds = {b.P1.X, b.P1.Y, b.P2.X, b.P2.Y, b.P3.X, b.P3.Y, b.P4.X, b.P4.Y};
        item.Text = Take ? std::move(b.Text) : b.Text;
        item.Color.HexColor = b.Color;
        item.Color.Color = b.ColorArray;
        item.FontName = b.FontName;
        item.FontSize = b.TextSize;
        item.Widths.resize(b.DXoffsets.size());
        for (std::size_t k = 0; k < b.DXoffsets.size(); ++k) {
            const double next = k + 1 < b.DXoffsets.size() ? b.DXoffsets[k + 1] : b.P3.X;
            item.Widths[k] = (next - b.DXoffsets[k]) * FScale;
        }
        if (Take) {
            std::vector<double>().swap(b.DXoffsets);
        }
        list->AddText(item);
    }
    return list;
}

int TPDFTextFunnel::SortByTopThenLeft(const TPDFTextFunnelBlock& A, const TPDFTextFunnelBlock& B)
{
    if (A.Top != B.Top) {
        return A.Top < B.Top ? -1 : 1;
    }
    if (A.Left != B.Left) {
        return A.Left < B.Left ? -1 : 1;
    }
    return 0;
}

int TPDFTextFunnel::SortByLeftThenTop(const TPDFTextFunnelBlock& A, const TPDFTextFunnelBlock& B)
{
    if (A.Left != B.Left) {
        return A.Left < B.Left ? -1 : 1;
    }
    if (A.Top != B.Top) {
        return A.Top < B.Top ? -1 : 1;
    }
    return 0;
}

std::string TPDFTextFunnel::TX(double Value) const
{
    double v = Value * FScale;
    if (FOrigin == 2 || FOrigin == 3) {
        v = FPageWidth * FScale - v;
    }
    return ZarnDoubleToStr(v, 4);
}

std::string TPDFTextFunnel::TY(double Value) const
{
    double v = Value * FScale;
    if (FOrigin == 1 || FOrigin == 2) {
        v = FPageHeight * FScale - v;
    }
    return ZarnDoubleToStr(v, 4);
}
