#pragma once

#include "helpers.h"

#include <QByteArray>

#include <string>
#include <vector>

// The inverse of HELPERS::descramble_ini_value, with a fixed pad: bytes that
// descramble to the plain text under the key.
inline std::vector<unsigned char> scramble_ini_text(const std::string& plain, const std::string& key)
{
    const size_t pad_length = HELPERS::s_ini_scramble_pad_length;
    std::vector<unsigned char> pad(pad_length);
    for (size_t i = 0; i < pad_length; ++i)
        pad[i] = static_cast<unsigned char>(37 * i + 11);
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < pad_length; ++i)
        bytes.push_back(static_cast<unsigned char>(pad[i] ^ static_cast<unsigned char>(key[i % key.size()])));
    for (size_t i = 0; i < plain.size(); ++i)
        bytes.push_back(static_cast<unsigned char>(static_cast<unsigned char>(plain[i]) ^ pad[i % pad_length]));
    return bytes;
}

// The text as a settings file stores it: scrambled with the current key and
// written in Base64.
inline std::string scramble_ini_value(const std::string& plain)
{
    const std::vector<unsigned char> bytes = scramble_ini_text(plain, HELPERS::get_ini_scramble_key());
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()))
        .toBase64()
        .toStdString();
}
