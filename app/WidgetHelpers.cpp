#include "app/WidgetHelpers.h"

#include "app/BrowseURL.h"
#include "app/MessageBoxesAndFolders.h"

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

class TWheelOnlyWithFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel && !static_cast<QWidget*>(watched)->hasFocus()) {
            // Handled but not accepted: Qt offers the notch to the widgets under the box.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void ChangeOnlyWhenWorked(QWidget* box)
{
    box->setFocusPolicy(Qt::StrongFocus);
    box->installEventFilter(new TWheelOnlyWithFocus(box));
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
