// The data-file stream: plain and gzip files, read line by line under a small
// size limit, whole under the normal one, and chunk by chunk in place.
#include "fuzz_support.h"
#include "ksb_mtl/mtl_zifstream.h"

#include <ios>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string path = FUZZ::write_file("stream.bin", data, size);
    {
        MTL_ZIFSTREAM stream(path.c_str(), 1 << 20);
        std::string line;
        while (std::getline(stream, line))
        {
        }
    }
    {
        const unsigned char key[32] = {};
        MTL_ZIFSTREAM stream(path.c_str(), 1, key, sizeof(key));
        char chunk[4096];
        while (stream.read(chunk, sizeof(chunk)) || stream.gcount() > 0)
        {
        }
    }
    {
        MTL_ZIFSTREAM stream(path.c_str(), 1 << 20);
        auto* buffer = dynamic_cast<MTL_ZIF_STREAMBUF*>(stream.rdbuf());
        try
        {
            while (buffer != nullptr && !buffer->take_text().empty())
            {
            }
        }
        catch (const std::ios_base::failure&)
        {
            // A damaged or oversized text ends so.
        }
    }
    return 0;
}
