#pragma once
// The application log: trace lines of the recognisers go to a sink when one is attached.
// None is attached by default, so a call costs one test and trace calls may stay in loops.

#include "model/Runtime.h"

#include <functional>

// Receives one finished line per call.
using TLogSink = std::function<void(const String&)>;

// Appends "<current time as text>:<s>" (locale's long time format, no spaces added).
void log(const String& s);
// Appends the decimal text of n as a line of its own, without the time.
void log(int n);

// Attaches sink (an empty function detaches) and returns the sink attached before.
TLogSink SetLogSink(TLogSink sink);
bool LogSinkAttached();

// Attaches a sink for its lifetime and restores the previous one afterwards.
class TScopedLogSink
{
public:
    explicit TScopedLogSink(TLogSink sink);
    ~TScopedLogSink();
    TScopedLogSink(const TScopedLogSink&) = delete;
    TScopedLogSink& operator=(const TScopedLogSink&) = delete;

private:
    TLogSink FPrevious;
};

// Collects the log lines into a list for its lifetime, for diagnosis and tests.
class TLogCapture
{
public:
    TLogCapture();
    const TStringList& Lines() const { return FLines; }
    void Clear() { FLines.Clear(); }

private:
    TStringList FLines;
    TScopedLogSink FSink;
};
