#include "DocumentFuzzing.h"

// The document loader from the bytes of a file: plain XML text, or whatever else the bytes are.

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::startDocumentTarget (LLVMFuzzerTestOneInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    fuzz::runDocumentInput (juce::MemoryBlock (data, size));
    return 0;
}
