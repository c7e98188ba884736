/*
 * Splits paths at their last "/" or "\" and rebuilds them around it, all through NameStart, and
 * turns a "|"-separated filter string into Qt's name-filter list.
 */
#include "app/MainWindowHelpers.h"

namespace MainWindowInternal {

namespace {

// Index just past the last path delimiter, 0 when there is none.
size_t NameStart(const String& path)
{
    const size_t slash = path.find_last_of(u"/\\");
    return slash == String::npos ? 0 : slash + 1;
}

} // namespace

QStringList QtNameFilters(const String& filter)
{
    QStringList parts = QStr(filter).split(u'|');
    QStringList result;
    // Description and pattern come in pairs; an unpaired last part is dropped. "(*.QIF)|*.QIF"
    // gives "(*.QIF)", already ending in its bracketed pattern.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString& pattern = parts[i + 1];
        const QString bracketed = u'(' + pattern + u')';
        result.append(description.endsWith(bracketed) ? description
                                                      : description + u' ' + bracketed);
    }
    return result;
}

String FolderOf(const String& path)
{
    return path.substr(0, NameStart(path));
}

String NameOf(const String& path)
{
    return path.substr(NameStart(path));
}

String WithExtension(const String& path, const String& extension)
{
    const size_t start = NameStart(path);
    const size_t dot = path.find_last_of(u'.');
    // A dot before the name part belongs to a folder: "a.b/c" becomes "a.b/c.QIF".
    if (dot == String::npos || dot < start) {
        return path + extension;
    }
    return path.substr(0, dot) + extension;
}

String WithOwnExtension(const String& path, const String& extension)
{
    const size_t dot = path.find_last_of(u'.');
    // An extension matching in any case is kept, so "x.qif" stays "x.qif".
    if (dot != String::npos && dot >= NameStart(path) && SameText(path.substr(dot), extension)) {
        return path;
    }
    return WithExtension(path, extension);
}

} // namespace MainWindowInternal
