#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// The text compressed as one gzip member.
inline std::string gzip(const std::string& text)
{
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&zs, text.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// The head followed by `size` bytes of the filler, compressed as one gzip
// member without the whole text being held: a file whose text is far larger
// than its bytes.
inline std::string gzip_with_filler(const std::string& head, char filler, std::size_t size)
{
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    const std::string block(std::size_t(1) << 20, filler);
    std::string out;
    std::string buffer(std::size_t(1) << 16, '\0');
    const auto feed = [&](const std::string& piece, std::size_t length, int flush) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        zs.avail_in = static_cast<uInt>(length);
        do
        {
            zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
            zs.avail_out = static_cast<uInt>(buffer.size());
            deflate(&zs, flush);
            out.append(buffer.data(), buffer.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    };
    feed(head, head.size(), Z_NO_FLUSH);
    for (std::size_t left = size; left > 0;)
    {
        const std::size_t length = std::min(left, block.size());
        feed(block, length, Z_NO_FLUSH);
        left -= length;
    }
    feed(block, 0, Z_FINISH);
    deflateEnd(&zs);
    return out;
}

// How many bytes of text the gzip data inflates to before it ends or turns out
// damaged, inflated in one go.
inline std::size_t inflated_size(const std::string& packed)
{
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, 16 + MAX_WBITS), Z_OK);
    std::string out(std::size_t(1) << 16, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = static_cast<uInt>(packed.size());
    int rc = Z_OK;
    while (rc == Z_OK)
    {
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = static_cast<uInt>(out.size());
        rc = inflate(&zs, Z_NO_FLUSH);
    }
    const std::size_t size = zs.total_out;
    inflateEnd(&zs);
    return size;
}

// A gzip file damaged late in its text, with the bytes of its text that
// inflate, in whole chunks, before the damage is found.
struct LATE_DAMAGE
{
    const char* name;
    std::string bytes;
    std::size_t good;
};
// The text of at least ten chunks damaged two ways: a damaged member after
// its first eight chunks, and one member cut at nine tenths of its size.
inline std::vector<LATE_DAMAGE> late_damage(const std::string& text, std::size_t chunk)
{
    std::string cut = gzip(text);
    cut.resize(cut.size() * 9 / 10);
    std::vector<LATE_DAMAGE> cases;
    cases.push_back({"damaged_member.gz", gzip(text.substr(0, 8 * chunk)) + "\x1f\x8b\x08 damaged member", 8 * chunk});
    const std::size_t good = inflated_size(cut) / chunk * chunk;
    cases.push_back({"cut.gz", std::move(cut), good});
    return cases;
}
