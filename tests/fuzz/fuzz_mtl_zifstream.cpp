// The data-file stream: plain and gzip files, read line by line under a small
// size limit and whole under the normal one.
#include "fuzz_support.h"
#include "ksb_mtl/mtl_zifstream.h"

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
    return 0;
}
