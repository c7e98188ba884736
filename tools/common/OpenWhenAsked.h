#pragma once
// Opening a PDF file in the tools as the statement engines open it: without a password first,
// and with the password given only when the file asks for one. A password given for a file
// that needs none (unencrypted, or encrypted with an empty user password) is ignored, so a
// tool reads every file the engines read with the same command line.

#include "pdf/reader/Tamsel.h"

#include <cstdint>
#include <string>

// The file's handle, or 0 with the library's LastErrorCode saying why.
std::int32_t OpenPasswordWhenAsked(TTamsel& Library, const std::u16string& FileName,
                                   const std::u16string& Password);
