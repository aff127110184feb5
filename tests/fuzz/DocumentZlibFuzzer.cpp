#include "DocumentFuzzing.h"

// The document loader from a zlib stream: the input is the document's text, compressed here as
// a file holds it, so that every input reaches the XML past the inflater.

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::startDocumentTarget (LLVMFuzzerTestOneInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    juce::MemoryOutputStream file;

    {
        juce::GZIPCompressorOutputStream zlib (file, SwDocumentFile::compressionLevel);
        if (size > 0)
            zlib.write (data, size);
    }

    fuzz::runDocumentInput (file.getMemoryBlock());
    return 0;
}
