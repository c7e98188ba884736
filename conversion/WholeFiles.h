#pragma once
// Reading a whole file, and the one way this program replaces a file: SaveFileAtomically
// writes a temporary file beside the target and renames it over the target, so a failed save
// leaves the old file.

#include "model/Runtime.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// A file that could not be written: its name and the system's reason, so that a message can
// say both.
class EFileSaveError : public Exception
{
public:
    EFileSaveError(const String& fileName, const String& reason)
        : Exception(u"Cannot write " + fileName + u": " + reason), FFileName(fileName),
          FReason(reason)
    {
    }
    const String& FileName() const { return FFileName; }
    const String& Reason() const { return FReason; }

private:
    String FFileName;
    String FReason;
};

// Writes data to fileName through a temporary file in the same folder that is renamed over
// fileName once complete. Raises EFileSaveError when it fails; the previous content of
// fileName is then untouched and no temporary file remains.
void SaveFileAtomically(const String& fileName, std::string_view data);

// For tests: when the hook returns true for a file name, the next SaveFileAtomically to it
// fails after writing half of the data, as a full disk would. An empty hook removes it.
void SetSaveFaultForTesting(std::function<bool(const String& fileName)> hook);

// Reads a whole file; false when it is absent, unreadable or larger than maxBytes.
bool ReadWholeFile(const String& fileName, std::string& data, std::size_t maxBytes);
