#pragma once
// Reading a whole file, and the one way this program replaces a file: SaveFileAtomically
// writes a temporary file beside the target and renames it over the target, so a failed save
// leaves the old file.

#include "model/Runtime.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Writes data to fileName through a temporary file in the same folder that is renamed over
// fileName once complete. Raises Exception (with the system's reason) when it fails; the
// previous content of fileName is then untouched and no temporary file remains.
void SaveFileAtomically(const String& fileName, std::string_view data);

// For tests: when the hook returns true for a file name, the next SaveFileAtomically to it
// fails after writing half of the data, as a full disk would. An empty hook removes it.
void SetSaveFaultForTesting(std::function<bool(const String& fileName)> hook);

// Reads a whole file; false when it is absent, unreadable or larger than maxBytes.
bool ReadWholeFile(const String& fileName, std::string& data, std::size_t maxBytes);
