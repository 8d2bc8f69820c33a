#pragma once

namespace corvela::lh5 {

// The -lh5- parameters. Each block carries three static Huffman trees: the code-length tree (T),
// the literal/length tree (C) and the position tree (P).
inline constexpr int kWindowBits = 13;
inline constexpr int kWindowSize = 1 << kWindowBits;
inline constexpr int kMinMatch = 3;
inline constexpr int kMaxMatch = 256;
inline constexpr int kLiteralCount = 256;
// Symbols 256.. of C are match lengths 3..256.
inline constexpr int kCharCodes = kLiteralCount + kMaxMatch - kMinMatch + 1;
// P symbol k > 0 stands for offsets 2^(k-1) .. 2^k - 1, so 14 of them reach offset 8191.
inline constexpr int kPositionCodes = kWindowBits + 1;
// T symbols: 0..2 are runs of zero lengths in the C lengths, 3..18 the lengths 1..16.
inline constexpr int kLengthCodes = 3 + 16;
inline constexpr int kCharCountBits = 9;
inline constexpr int kPositionCountBits = 4;
inline constexpr int kLengthCountBits = 5;
inline constexpr int kMaxCodeLength = 16;
inline constexpr int kBlockSizeBits = 16;
inline constexpr int kMaxBlockItems = (1 << kBlockSizeBits) - 1;

// Zero runs in the C lengths: T symbol 0 is a single zero, 1 is 3..18 zeros (4 bits follow),
// 2 is 20..531 zeros (9 bits follow).
inline constexpr int kShortRunBits = 4;
inline constexpr int kShortRunBase = 3;
inline constexpr int kLongRunBits = kCharCountBits;
inline constexpr int kLongRunBase = 20;
inline constexpr int kFirstLengthSymbol = 3;

// In the T lengths, the third one is followed by a 2-bit count of zero lengths to skip.
inline constexpr int kLengthSkipAfter = 3;
inline constexpr int kLengthSkipBits = 2;
inline constexpr int kNoSkip = -1;
// T/P lengths up to 6 take 3 bits; longer ones are 111 followed by (length - 7) ones and a zero.
inline constexpr int kShortLengthBits = 3;
inline constexpr int kLongLengthStart = 7;

} // namespace corvela::lh5
