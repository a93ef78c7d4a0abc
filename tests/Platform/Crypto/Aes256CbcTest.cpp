/*
 * Checks AES-256 in CBC mode with padding against a published vector, over round trips of various
 * lengths, and on input that must be refused. The hex helpers turn the vector into bytes once, and
 * the tests share that key and IV, so each result is the same on every run.
 */
#include "Platform/Crypto/Aes256Cbc.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using Platform::Aes256Cbc;

namespace {

// Reads two digits at a time and drops an odd last one. A pair that does not start with a hex
// digit makes std::stoi throw.
std::vector<uint8_t> FromHex(std::string_view hex) {
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// The text may hold at most 2 * N digits, since the copy does not check the size of the array; a
// shorter text leaves zeros at the end.
template <std::size_t N> std::array<uint8_t, N> ArrayFromHex(std::string_view hex) {
    std::array<uint8_t, N> array{};
    const std::vector<uint8_t> bytes = FromHex(hex);
    std::copy(bytes.begin(), bytes.end(), array.begin());
    return array;
}

// NIST SP 800-38A, F.2.5 CBC-AES256.Encrypt.
const auto NistKey = ArrayFromHex<32>("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const auto NistIv = ArrayFromHex<16>("000102030405060708090a0b0c0d0e0f");
const std::vector<uint8_t> NistPlain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                               "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const std::vector<uint8_t> NistCipher = FromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                                                "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");

TEST(Aes256CbcTest, MatchesTheNistVector) {
    const std::vector<uint8_t> cipher = Aes256Cbc::Encrypt(NistKey, NistIv, NistPlain);
    // Whole blocks still get a full block of padding after them.
    ASSERT_EQ(cipher.size(), NistPlain.size() + Aes256Cbc::BlockSize);
    // The vector covers four blocks, 64 bytes, without padding, so the fifth block is left out of
    // the comparison.
    EXPECT_EQ(std::vector<uint8_t>(cipher.begin(), cipher.begin() + 64), NistCipher);
    EXPECT_EQ(Aes256Cbc::Decrypt(NistKey, NistIv, cipher), NistPlain);
}

TEST(Aes256CbcTest, EveryLengthPadsToWholeBlocksAndComesBack) {
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 1000u}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> plain(length);
        for (std::size_t i = 0; i < length; ++i) {
            plain[i] = static_cast<uint8_t>(i * 7);
        }
        const std::vector<uint8_t> cipher = Aes256Cbc::Encrypt(NistKey, NistIv, plain);
        // There is at least one byte of padding: lengths 0 and 15 give 16 bytes, 16 and 17 give
        // 32, and 1000 gives (62 + 1) * 16 = 1008.
        EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16);
        EXPECT_EQ(Aes256Cbc::Decrypt(NistKey, NistIv, cipher), plain);
    }
}

TEST(Aes256CbcTest, DamagedOrForeignCipherTextIsRefused) {
    const std::vector<uint8_t> cipher = Aes256Cbc::Encrypt(NistKey, NistIv, NistPlain);
    std::array<uint8_t, 32> otherKey = NistKey;
    otherKey[0] ^= 1;

    std::vector<uint8_t> lastBlockDamaged = cipher;
    lastBlockDamaged.back() ^= 0x55;
    EXPECT_EQ(Aes256Cbc::Decrypt(NistKey, NistIv, lastBlockDamaged), std::nullopt);
    EXPECT_EQ(Aes256Cbc::Decrypt(otherKey, NistIv, cipher), std::nullopt);
    // Zero is a multiple of the block size, but even an empty plain text encrypts to 16 bytes, so
    // empty input cannot be a whole message.
    EXPECT_EQ(Aes256Cbc::Decrypt(NistKey, NistIv, {}), std::nullopt);
    // None of these is a multiple of 16; 79 is one byte short of the full 80.
    for (std::size_t length : {1u, 15u, 17u, 79u}) {
        EXPECT_EQ(Aes256Cbc::Decrypt(NistKey, NistIv, std::span(cipher).first(length)), std::nullopt) << length;
    }
}

} // namespace
