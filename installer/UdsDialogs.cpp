/*
 * Sends message-box text to a replaceable function pointer held in an atomic, so ShowMessage and
 * Install can run on different threads.
 */
#include "UdsDialogs.h"

#include <atomic>
#include <cstdio>

namespace Vqk {

namespace {

void WriteToStandardError(const std::string &Text, const std::string &Caption, TdsMessageKind)
{
    std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
}

std::atomic<TdsDialogs::TSink> Sink{WriteToStandardError};

} // namespace

void TdsDialogs::ShowMessage(const std::string &Text, TdsMessageKind Kind)
{
    Sink.load()(Text, "提示", Kind);
}

void TdsDialogs::Install(TSink NewSink)
{
    Sink.store(NewSink ? NewSink : WriteToStandardError);
}

} // namespace Vqk
