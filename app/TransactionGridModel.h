#pragma once
// The virtual transaction grid: a table model that holds no cell data of its own. Each cell's
// text comes from the window's value provider when the view asks for it, so the grid always
// shows the window's list as it is now.

#include "model/Runtime.h"

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <vector>

class TTransactionGridModel : public QAbstractTableModel
{
public:
    // The text of one cell; asked only for rows below RowCount().
    using TValueProvider = std::function<String(int column, int row)>;

    struct TColumn
    {
        QString Header;
        bool RightAligned = false;
        int Width = 0; // in pixels
    };

    explicit TTransactionGridModel(QObject* parent = nullptr);

    void SetValueProvider(TValueProvider provider);
    void AddColumn(const TColumn& column);
    const std::vector<TColumn>& Columns() const { return FColumns; }

    // The row count is set by the window, not derived from its list: the grid shows exactly
    // the rows it was told about.
    void SetRowCount(int rows);
    int RowCount() const { return FRowCount; }
    // Every cell is asked again (dates in a new format, changed amounts, a new order).
    void Refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    TValueProvider FValueProvider;
    std::vector<TColumn> FColumns;
    int FRowCount = 0;
};
