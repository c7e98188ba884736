/*
 * One function-local sink: setting swaps it in and returns the old one; while it is empty,
 * messages are dropped.
 */
#include "pdf/text/LibraryLog.h"

namespace {

TPDFLibraryLogSink& Sink()
{
    static TPDFLibraryLogSink sink;
    return sink;
}

} // namespace

TPDFLibraryLogSink SetPDFLibraryLog(TPDFLibraryLogSink Sink_)
{
    return std::exchange(Sink(), std::move(Sink_));
}

void PDFLibraryLog(const std::string& Message)
{
    if (Sink()) {
        Sink()(Message);
    }
}
