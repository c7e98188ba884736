// Tallowby: converts bank and credit-card statement PDFs into QIF files.

#include "app/MainWindow.h"
#include "app/SystemLocale.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallowby"));
    QApplication::setOrganizationName(QStringLiteral("Halvorn"));

    UseLocale(QLocale::system());

    TfmMain window;
    window.show();
    return QApplication::exec();
}
