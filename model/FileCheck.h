#pragma once
// The check every program runs on a file it was asked to read, before any reader opens it: a
// named pipe would block the open until something writes to it, a device such as /dev/zero
// never ends, and a folder or a missing file deserves a sentence that says so.

#include "model/Runtime.h"

enum class TFileProblem
{
    None,
    Missing,
    Folder,
    NotRegularFile, // a pipe, a device, a socket
    Unreadable
};

struct TFileCheck
{
    TFileProblem Problem = TFileProblem::None;
    // A sentence naming the file and what is wrong with it; empty when nothing is.
    String Message;

    bool Readable() const { return Problem == TFileProblem::None; }
};

// Whether fileName (as FileNameFromSystem carries it) is a regular file this process can open
// for reading, and why not. what names the kind of file the caller reads ("a PDF file").
TFileCheck CheckReadableFile(const String& fileName, const String& what);
