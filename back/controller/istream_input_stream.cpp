/*
 * Forwards the parser's reads to a borrowed std::istream, advancing that stream's own position.
 */
#include "istream_input_stream.h"

ISTREAM_INPUT_STREAM::ISTREAM_INPUT_STREAM(std::istream* stream) : m_stream(stream) {}

ISTREAM_INPUT_STREAM::~ISTREAM_INPUT_STREAM() = default;

XMLFilePos ISTREAM_INPUT_STREAM::curPos() const
{
    return static_cast<XMLFilePos>(m_stream->tellg());
}

XMLSize_t ISTREAM_INPUT_STREAM::readBytes(XMLByte* const to_fill, const XMLSize_t max_to_read)
{
    m_stream->read(reinterpret_cast<char*>(to_fill), static_cast<std::streamsize>(max_to_read));
    // A short last read is reported by its real size: with 10 bytes left and 64 requested, this
    // returns 10, then 0.
    return static_cast<XMLSize_t>(m_stream->gcount());
}

const XMLCh* ISTREAM_INPUT_STREAM::getContentType() const
{
    return nullptr;
}
