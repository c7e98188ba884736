#include "app/WidgetHelpers.h"

#include "app/BrowseURL.h"
#include "app/MessageBoxesAndFolders.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QUrl>

#include <algorithm>

void TFNCUI::SetComboBox(QComboBox* ComboBox, const String& value)
{
    if (ComboBox == nullptr || ComboBox->count() == 0) {
        return;
    }
    const int index = ComboBox->findText(QString::fromStdU16String(value), Qt::MatchFixedString);
    ComboBox->setCurrentIndex(index >= 0 ? index : 0);
}

void TFNCUI::ShowMessage(const String& s)
{
    MesBox(s, 0, String());
}

void TFNCUI::OpenFile(const String& FileName)
{
    if (FileName.empty()) {
        return;
    }
    // Always a path, also when the name looks like an address.
    OpenURL(QUrl::fromLocalFile(QFileInfo(QString::fromStdU16String(FileName)).absoluteFilePath()));
}

namespace {

bool IsListOrNumberBox(const QObject* object)
{
    return qobject_cast<const QComboBox*>(object) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(object) != nullptr;
}

// A click or Tab still gives the box the focus; a wheel notch no longer does.
void TakeFocusOnlyWhenWorked(QWidget* box)
{
    if ((box->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
        box->setFocusPolicy(Qt::StrongFocus);
    }
}

// Watches every widget of the application, so that a box made after it started is covered
// without being named. Qt gives the focus on a wheel notch before any filter sees the notch,
// so the focus policy is set when the box shows, before a notch can reach it.
class TWheelOnlyWithFocus : public QObject
{
public:
    explicit TWheelOnlyWithFocus(QWidget* window) : QObject(window), FWindow(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Wheel) || !IsListOrNumberBox(watched)) {
            return false;
        }
        auto* box = static_cast<QWidget*>(watched);
        if (!FWindow->isAncestorOf(box)) {
            return false;
        }
        if (type == QEvent::Show) {
            TakeFocusOnlyWhenWorked(box);
            return false;
        }
        if (!box->hasFocus()) {
            // Handled but not accepted: Qt offers the notch to the widgets under the box.
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QWidget* FWindow;
};

} // namespace

void BoxesChangeOnlyWhenWorked(QWidget* window)
{
    // Boxes made before now.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (IsListOrNumberBox(widget) && window->isAncestorOf(widget)) {
            TakeFocusOnlyWhenWorked(widget);
        }
    }
    qApp->installEventFilter(new TWheelOnlyWithFocus(window));
}

TElidedLabel::TElidedLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    SetFullText(text);
}

void TElidedLabel::SetFullText(const QString& text)
{
    FFullText = text;
    setToolTip(text.trimmed().isEmpty() ? QString() : text);
    Elide();
}

void TElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void TElidedLabel::Elide()
{
    setText(
        fontMetrics().elidedText(FFullText, Qt::ElideMiddle, std::max(contentsRect().width(), 0)));
}
