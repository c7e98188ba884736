#pragma once
// Fits the grid's columns to the grid's width: every column keeps its own width (as designed,
// or as the user dragged it), and the room the grid has beyond them goes to the stretching
// columns, in proportion to their widths. A stretching column the user drags keeps the width
// given and stops stretching.

#include <QObject>

#include <vector>

class QTableView;
class QWidget;

class TGridColumnFitter : public QObject
{
public:
    TGridColumnFitter(QTableView* grid, std::vector<int> stretchingColumns);

    // A column's own width, once the column exists.
    void SetBaseWidth(int column, int width);
    // Gives the columns their widths for the grid's width now.
    void Fit();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SectionResized(int column, int newSize);

    QTableView* FGrid;
    QWidget* FViewport;
    std::vector<int> FStretching;
    std::vector<int> FBaseWidths;
    // Set while Fit resizes columns, so that only the user's drags count as new widths.
    bool FFitting = false;
};
