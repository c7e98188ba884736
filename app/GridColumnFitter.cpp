/*
 * Keeps a table's column widths in step with its viewport's width. The constructor hooks the
 * header's sectionResized signal and the viewport's Resize events, and both lead to Fit. Fit
 * starts each column at its base width from FBaseWidths and shares any spare room among the
 * stretching columns by base width. A user's drag becomes the column's new base width and takes it
 * out of stretching, while FFitting keeps Fit's own resizes from being taken for drags.
 */
#include "app/GridColumnFitter.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <utility>

TGridColumnFitter::TGridColumnFitter(QTableView* grid, std::vector<int> stretchingColumns)
    : QObject(grid), FGrid(grid), FStretching(std::move(stretchingColumns))
{
    // Fit hands the rounding rest to the last of them.
    std::sort(FStretching.begin(), FStretching.end());
    QHeaderView* header = grid->horizontalHeader();
    // Fit sets the widths itself, so the header must not stretch its last section on its own.
    header->setStretchLastSection(false);
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int newSize) { SectionResized(column, newSize); });
    FViewport = grid->viewport();
    FViewport->installEventFilter(this);
}

void TGridColumnFitter::SetBaseWidth(int column, int width)
{
    if (column < 0) {
        return;
    }
    if (static_cast<size_t>(column) >= FBaseWidths.size()) {
        // Columns skipped over get base width 0 until they are set.
        FBaseWidths.resize(static_cast<size_t>(column) + 1, 0);
    }
    FBaseWidths[static_cast<size_t>(column)] = width;
    Fit();
}

void TGridColumnFitter::Fit()
{
    QHeaderView* header = FGrid->horizontalHeader();
    // Only columns that exist both in the header and in FBaseWidths are fitted.
    const int count = std::min(header->count(), static_cast<int>(FBaseWidths.size()));
    int used = 0;
    int stretchingBase = 0;
    for (int column = 0; column < count; ++column) {
        used += FBaseWidths[static_cast<size_t>(column)];
        if (std::find(FStretching.begin(), FStretching.end(), column) != FStretching.end()) {
            stretchingBase += FBaseWidths[static_cast<size_t>(column)];
        }
    }
    int room = std::max(0, FGrid->viewport()->width() - used);
    FFitting = true;
    for (int column = 0; column < count; ++column) {
        int width = FBaseWidths[static_cast<size_t>(column)];
        const bool stretching =
            std::find(FStretching.begin(), FStretching.end(), column) != FStretching.end();
        if (stretching && stretchingBase > 0) {
            // The last stretching column takes what rounding left over.
            const int share =
                column == FStretching.back()
                    ? room
                    : static_cast<int>(static_cast<long long>(room) * width / stretchingBase);
            // Example: room 100, stretching bases 200 and 300: the first gets 100*200/500 = 40,
            // leaving room 60 and base 300, so the last gets all 60.
            stretchingBase -= width;
            room -= share;
            width += share;
        }
        if (header->sectionSize(column) != width) {
            header->resizeSection(column, width);
        }
    }
    FFitting = false;
}

bool TGridColumnFitter::eventFilter(QObject* watched, QEvent* event)
{
    // Only the viewport's own object is compared: the grid may be half destroyed when its
    // viewport's last events arrive.
    if (event->type() == QEvent::Resize && watched == FViewport) {
        Fit();
    }
    return false;
}

void TGridColumnFitter::SectionResized(int column, int newSize)
{
    if (FFitting || column < 0 || static_cast<size_t>(column) >= FBaseWidths.size()) {
        return;
    }
    FBaseWidths[static_cast<size_t>(column)] = newSize;
    FStretching.erase(std::remove(FStretching.begin(), FStretching.end(), column),
                      FStretching.end());
    Fit();
}
