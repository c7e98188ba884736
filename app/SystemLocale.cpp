#include "app/SystemLocale.h"

#include "model/DateHelper.h"

#include <QLocale>

String LocaleIdentifier(const QLocale& locale)
{
    // The script stays in the name: Serbian in Latin letters reads another code page than
    // in Cyrillic, and Traditional Chinese another than Simplified.
    QString name = QLocale::languageToCode(locale.language());
    if (locale.script() != QLocale::AnyScript) {
        name += u'_' + QLocale::scriptToCode(locale.script());
    }
    if (locale.territory() != QLocale::AnyTerritory) {
        name += u'_' + QLocale::territoryToCode(locale.territory());
    }
    return FromUtf8(name.toStdString());
}

void UseLocale(const QLocale& locale)
{
    FormatSettings() = TFormatSettings::FromLocale(ToUtf8(LocaleIdentifier(locale)));
    TDateHelper::ResetState();
}
