#pragma once

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <istream>

// An input source of the XML library over a borrowed standard input stream,
// so that a document can be parsed from any stream (a file that had to be
// inflated or deciphered first, a string stream in tests).
class ISTREAM_INPUT_SOURCE : public xercesc::InputSource
{
public:
    explicit ISTREAM_INPUT_SOURCE(std::istream* stream,
                                  xercesc::MemoryManager* memory_manager = xercesc::XMLPlatformUtils::fgMemoryManager);
    ISTREAM_INPUT_SOURCE(const ISTREAM_INPUT_SOURCE&) = delete;
    ISTREAM_INPUT_SOURCE& operator=(const ISTREAM_INPUT_SOURCE&) = delete;
    ~ISTREAM_INPUT_SOURCE() override;

    // A new byte stream over the stream, owned by the caller; null when the
    // stream is not in the good state.
    xercesc::BinInputStream* makeStream() const override;

private:
    std::istream* m_stream;
};
