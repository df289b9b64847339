#include "istream_input_source.h"

#include "istream_input_stream.h"
#include "zan_exception.h"

ISTREAM_INPUT_SOURCE::ISTREAM_INPUT_SOURCE(std::istream* stream, xercesc::MemoryManager* memory_manager)
    : xercesc::InputSource(memory_manager), m_stream(stream)
{
}

ISTREAM_INPUT_SOURCE::~ISTREAM_INPUT_SOURCE() = default;

xercesc::BinInputStream* ISTREAM_INPUT_SOURCE::makeStream() const
{
    // The library's allocator reports its own failure; the check guards the contract.
    ISTREAM_INPUT_STREAM* rv = new ISTREAM_INPUT_STREAM(m_stream);
    ZAN_ASSERT(rv != nullptr);
    if (!m_stream->good())
    {
        delete rv;
        return nullptr;
    }
    return rv;
}
