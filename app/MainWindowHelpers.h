#pragma once
// Small conversions shared by the main window's source files.

#include "model/Runtime.h"

#include <QString>
#include <QStringList>

namespace MainWindowInternal {

inline QString QStr(const String& s)
{
    return QString::fromStdU16String(s);
}

inline String Str(const QString& s)
{
    return s.toStdU16String();
}

inline QStringList QStrings(const TStringList& list)
{
    QStringList result;
    for (const String& item : list) {
        result.append(QStr(item));
    }
    return result;
}

// "Description|pattern|Description|pattern" as Qt's file dialog lists name filters.
QStringList QtNameFilters(const String& filter);

// The folder part of a path with its trailing delimiter, the name part, and the path with
// its extension (from the last dot of the name part) replaced.
String FolderOf(const String& path);
String NameOf(const String& path);
String WithExtension(const String& path, const String& extension);
// The name a file is written under: path as it is when its extension already is extension in
// any case (on a file system that tells case apart, "x.qif" is the file the user named and was
// asked about, not "x.QIF"), else WithExtension.
String WithOwnExtension(const String& path, const String& extension);

} // namespace MainWindowInternal
