/*
 * Adapts a borrowed std::istream, which must outlive this object, to the parser's input-source
 * interface.
 */
#include "istream_input_source.h"

#include "istream_input_stream.h"

#include <memory>

ISTREAM_INPUT_SOURCE::ISTREAM_INPUT_SOURCE(std::istream* stream, xercesc::MemoryManager* memory_manager)
    : xercesc::InputSource(memory_manager), m_stream(stream)
{
}

ISTREAM_INPUT_SOURCE::~ISTREAM_INPUT_SOURCE() = default;

xercesc::BinInputStream* ISTREAM_INPUT_SOURCE::makeStream() const
{
    // The parser takes ownership of the stream it is given.
    auto stream = std::make_unique<ISTREAM_INPUT_STREAM>(m_stream);
    // An earlier read that hit end of file also fails good(); the unique_ptr then frees the
    // wrapper.
    if (!m_stream->good())
        return nullptr;
    return stream.release();
}
