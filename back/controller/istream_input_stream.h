#pragma once

#include <xercesc/util/BinInputStream.hpp>

#include <istream>

// The XML library's byte stream over a borrowed standard input stream.
class ISTREAM_INPUT_STREAM : public xercesc::BinInputStream
{
public:
    explicit ISTREAM_INPUT_STREAM(std::istream* stream);
    ISTREAM_INPUT_STREAM(const ISTREAM_INPUT_STREAM&) = delete;
    ISTREAM_INPUT_STREAM& operator=(const ISTREAM_INPUT_STREAM&) = delete;
    ~ISTREAM_INPUT_STREAM() override;

    // The stream's read position.
    XMLFilePos curPos() const override;
    // Reads up to max_to_read bytes; returns how many were read.
    XMLSize_t readBytes(XMLByte* const to_fill, const XMLSize_t max_to_read) override;
    // No content type is known.
    const XMLCh* getContentType() const override;

private:
    std::istream* m_stream;
};
