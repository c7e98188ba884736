#pragma once
// Where text extraction reports what it could not read (a content stream that failed part
// way): a process-wide sink, none by default. The built-in statement engine attaches the
// application log while it reads a file.

#include <functional>
#include <string>
#include <utility>

using TPDFLibraryLogSink = std::function<void(const std::string& Message)>;

// Replaces the sink; returns the previous one.
TPDFLibraryLogSink SetPDFLibraryLog(TPDFLibraryLogSink Sink);
void PDFLibraryLog(const std::string& Message);
