#include "app/FileDialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace {

// The widths Qt's own dialog gives its columns fit neither a size with its unit nor the
// locale's date with its time; it is widened once, when it is first shown.
class TFallbackDialogSizer : public QObject
{
public:
    explicit TFallbackDialogSizer(QFileDialog* dialog) : QObject(dialog), FDialog(dialog)
    {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FDialog && event->type() == QEvent::Show && !FDone) {
            FDone = FitColumns();
        }
        return false;
    }

private:
    // False while the dialog has no widgets of its own (the platform's dialog serves).
    bool FitColumns()
    {
        auto* tree = FDialog->findChild<QTreeView*>();
        if (tree == nullptr) {
            return false;
        }
        QHeaderView* header = tree->header();
        const QFontMetrics metrics(tree->font());
        const int margin =
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
            metrics.averageCharWidth() * 2;
        const QDateTime sampleDate(QDate(2000, 12, 28), QTime(23, 58, 58));
        const QString samples[] = {
            QString(), // Name keeps its width
            QStringLiteral("999.9 KiB"),
            QStringLiteral("PDF document"),
            QLocale().toString(sampleDate, QLocale::ShortFormat),
        };
        int wanted = 0;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section)) {
                continue;
            }
            int width = header->sectionSize(section);
            if (section > 0 && section < static_cast<int>(std::size(samples))) {
                width = std::max({width, metrics.horizontalAdvance(samples[section]) + margin,
                                  header->sectionSizeHint(section)});
                header->resizeSection(section, width);
            }
            wanted += width;
        }
        const int missing = wanted - tree->viewport()->width();
        if (missing > 0) {
            int width = FDialog->width() + missing + tree->verticalScrollBar()->sizeHint().width();
            if (const QScreen* screen = FDialog->screen()) {
                width = std::min(width, screen->availableGeometry().width());
            }
            FDialog->resize(width, FDialog->height());
        }
        return true;
    }

    QFileDialog* FDialog;
    bool FDone = false;
};

} // namespace

void PrepareFileDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    new TFallbackDialogSizer(&dialog);
}

void CloseDialogLeftovers(QWidget& dialog)
{
    // A completer's list is a window of its own, not a child of the dialog: reach it through
    // the completer, which is.
    for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
        if (completer->popup() != nullptr && completer->popup()->isVisible()) {
            completer->popup()->hide();
        }
    }
    dialog.hide();
}
