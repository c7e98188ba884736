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

    // Dates, numbers and the output code page follow the user's locale. The script stays in
    // the name because it decides the code page (Serbian in Latin letters is not Cyrillic).
    const QLocale locale = QLocale::system();
    QString localeName = QLocale::languageToCode(locale.language());
    if (locale.script() != QLocale::AnyScript) {
        localeName += u'_' + QLocale::scriptToCode(locale.script());
    }
    if (locale.territory() != QLocale::AnyTerritory) {
        localeName += u'_' + QLocale::territoryToCode(locale.territory());
    }
    FormatSettings() = TFormatSettings::FromLocale(localeName.toStdString());
    TDateHelper::ResetState();

    TfmMain window;
    window.show();
    return QApplication::exec();
}
