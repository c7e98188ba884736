// Tallowby: converts bank and credit-card statement PDFs into QIF files.

#include "app/fm_form_main.h"
#include "model/DateHelper.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallowby"));
    QApplication::setOrganizationName(QStringLiteral("Halvorn"));

    // Dates, numbers and the output code page follow the user's locale.
    FormatSettings() = TFormatSettings::FromLocale(QLocale::system().name().toStdString());
    TDateHelper::ResetState();

    TfmMain window;
    window.show();
    return QApplication::exec();
}
