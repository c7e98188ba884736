/*
 * Keeps one process-wide sink in a function-local static; logging returns at once while it is
 * empty, and SetLogSink swaps it, which the scoped and capturing classes use to restore the
 * earlier sink when they end.
 */
#include "model/AppLog.h"

namespace {
TLogSink& Sink()
{
    static TLogSink sink;
    return sink;
}
} // namespace

void log(const String& s)
{
    TLogSink& sink = Sink();
    if (!sink) {
        return;
    }
    const TFormatSettings& settings = FormatSettings();
    sink(FormatDateTime(settings.LongTimeFormat, Now(), settings) + u":" + s);
}

void log(int n)
{
    TLogSink& sink = Sink();
    if (!sink) {
        return;
    }
    sink(IntToStr(n));
}

TLogSink SetLogSink(TLogSink sink)
{
    TLogSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

bool LogSinkAttached()
{
    return static_cast<bool>(Sink());
}

TScopedLogSink::TScopedLogSink(TLogSink sink) : FPrevious(SetLogSink(std::move(sink))) {}

TScopedLogSink::~TScopedLogSink()
{
    SetLogSink(std::move(FPrevious));
}

// FSink is declared after FLines, so it is built after and destroyed before the list, and the sink
// never appends to a list that is gone.
TLogCapture::TLogCapture() : FSink([this](const String& line) { FLines.Add(line); }) {}
