// SHA-256 (FIPS 180-4), for digests of plans and of files root acts on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace medic {

// The 32-byte digest of the bytes.
std::array<uint8_t, 32> sha256(std::string_view bytes);

// The digest as 64 lowercase hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace medic
