/*
 * Each cell's text is fetched from the value provider only when a view asks for it, so the model
 * stores no cell data. rowCount and columnCount report the stored row count and column list to the
 * root only. SetRowCount resets the whole model, AddColumn appends one column with the insert
 * signals around it, and Refresh marks every cell changed so views ask for all of them again.
 */
#include "app/TransactionGridModel.h"

#include <algorithm>

TTransactionGridModel::TTransactionGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TTransactionGridModel::SetValueProvider(TValueProvider provider)
{
    FValueProvider = std::move(provider);
    Refresh();
}

void TTransactionGridModel::AddColumn(const TColumn& column)
{
    const int index = static_cast<int>(FColumns.size());
    beginInsertColumns(QModelIndex(), index, index);
    FColumns.push_back(column);
    endInsertColumns();
}

void TTransactionGridModel::SetRowCount(int rows)
{
    // A negative count becomes zero, so rowCount never reports fewer than zero rows and Refresh
    // never builds an index from a negative row.
    rows = std::max(rows, 0);
    beginResetModel();
    FRowCount = rows;
    endResetModel();
}

void TTransactionGridModel::Refresh()
{
    // With no rows or no columns, index(FRowCount - 1, …) would be invalid, so no signal is sent.
    // With 10 rows and 4 columns, the range is (0,0) to (9,3).
    if (FRowCount > 0 && !FColumns.empty()) {
        emit dataChanged(index(0, 0), index(FRowCount - 1, static_cast<int>(FColumns.size()) - 1));
    }
}

int TTransactionGridModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, and a valid parent is a cell, which has
    // none.
    return parent.isValid() ? 0 : FRowCount;
}

int TTransactionGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TTransactionGridModel::data(const QModelIndex& index, int role) const
{
    // Checks the index against the current row and column counts so that the provider is called
    // only for rows below FRowCount.
    if (!index.isValid() || index.row() >= FRowCount || index.column() < 0 ||
        index.column() >= static_cast<int>(FColumns.size())) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        if (!FValueProvider) {
            return QString();
        }
        return QString::fromStdU16String(FValueProvider(index.column(), index.row()));
    }
    if (role == Qt::TextAlignmentRole) {
        const auto& column = FColumns[static_cast<size_t>(index.column())];
        // Leading and Trailing, not Left and Right, so the alignment mirrors in right-to-left
        // layouts.
        return QVariant::fromValue(Qt::Alignment(
            (column.RightAligned ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter));
    }
    return {};
}

QVariant TTransactionGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(FColumns.size())) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) {
        return FColumns[static_cast<size_t>(section)].Header;
    }
    return {};
}
