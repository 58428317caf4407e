// A brief run of the request fuzz harness inside the test suite: the seed corpus and a fixed
// number of deterministic mutations of it. The libFuzzer target runs the same harness for longer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "fuzz_harness.h"

namespace hv::server::fuzz {
namespace {

// Feeds two harness entry points, runOne and runHttp, with the corpus files as they are and then
// with 20000 mutated copies each, stopping at the first input the harness rejects. seeds loads
// every entry of a folder as raw bytes, since a text-mode read could alter them. A mutator takes
// its input by value, so the corpus stays intact, and draws from the test's generator by
// reference, so each call moves the sequence on. With fixed generator seeds a run repeats as long
// as the folder lists its files in the same order, which directory_iterator does not promise.
std::vector<std::string> seeds(const char* folder = HV_FUZZ_CORPUS) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        out.push_back(ss.str());
    }
    return out;
}

std::string mutate(std::string s, std::mt19937_64& rng) {
    // The first seven entries must stay numbers, because the digit replacement below draws from
    // indexes 0 to 6.
    static const std::vector<std::string> kTokens = {
        "-1", "0", "1e309", "-0", "9223372036854775808", "18446744073709551616", "0.1", "1.0", "NaN", "null",
        "true", "\"\"", "\"'; DROP TABLE players;--\"", "{}", "[]", "[[[[", "}}}}", "\\u0000", "\"amount\"", ",",
        ":", "\"", "{\"amount\":", "\"leaderBoard\":\"Monthly\"", "\\ud800"};
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < edits; ++i) {
        // An erase can leave only byte 0, so the length is checked on each round: with size 1 the
        // modulo below would divide by zero. Size 1 becomes 3, and at then falls in 1 to 2.
        if (s.size() < 2) s += "{}";
        const size_t at = 1 + rng() % (s.size() - 1);  // byte 0 chooses the route; keep most of them
        switch (rng() % 6) {
            case 0: s[at] = static_cast<char>(rng()); break;
            case 1: s.insert(at, kTokens[rng() % kTokens.size()]); break;
            case 2: s.erase(at, 1 + rng() % 8); break;
            case 3: s.insert(at, s.substr(at, 1 + rng() % 16)); break;
            case 4: s[0] = static_cast<char>(rng()); break;
            default: {
                // Replace a number with an edge value.
                size_t d = s.find_first_of("0123456789", at);
                // Swaps one digit, not the whole number: 250 hit at its 2 with token -1 becomes
                // -150. Without a digit at or after the position this round changes nothing.
                if (d != std::string::npos) s.replace(d, 1, kTokens[rng() % 7]);
            }
        }
    }
    return s;
}

TEST(FuzzSmoke, SeedsAndMutationsGetJsonAnswersAndKeepBalancesSound) {
    auto corpus = seeds();
    // An empty folder must fail here, since the modulo by corpus.size() below would divide by
    // zero.
    ASSERT_FALSE(corpus.empty());
    std::mt19937_64 rng(20240506);
    std::string problem;
    for (const std::string& s : corpus)
        ASSERT_TRUE(runOne(reinterpret_cast<const uint8_t*>(s.data()), s.size(), problem)) << problem;
    for (int i = 0; i < 20000; ++i) {
        std::string input = mutate(corpus[rng() % corpus.size()], rng);
        ASSERT_TRUE(runOne(reinterpret_cast<const uint8_t*>(input.data()), input.size(), problem))
            << problem << "\ninput: " << input;
    }
}

// Raw request bytes: framing tokens spliced in, bytes changed and cut, pieces repeated.
std::string mutateHttp(std::string s, std::mt19937_64& rng) {
    // The lone NUL is built with a count because a literal "\0" would convert to an empty string.
    static const std::vector<std::string> kTokens = {
        "\r\n", "\n", "\r", "\r\n\r\n", ": ", " ", "\t", "Content-Length: 0\r\n", "Content-Length: 99999999\r\n",
        "Content-Length: 3\r\n", "Transfer-Encoding: chunked\r\n", "Transfer-Encoding: gzip\r\n", "0\r\n\r\n",
        "ffffffff\r\n", "1;a=b\r\nx\r\n", "Expect: 100-continue\r\n", "Connection: close\r\n", "HTTP/1.0",
        "HTTP/1.1", "%00", "%2e%2e/", "?auth=T", std::string(1, '\0'), "GET / HTTP/1.1\r\n\r\n"};
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < edits; ++i) {
        if (s.size() < 2) s += "GET / HTTP/1.1\r\n\r\n";
        const size_t at = 1 + rng() % (s.size() - 1);
        switch (rng() % 5) {
            case 0: s[at] = static_cast<char>(rng()); break;
            case 1: s.insert(at, kTokens[rng() % kTokens.size()]); break;
            case 2: s.erase(at, 1 + rng() % 8); break;
            case 3: s.insert(at, s.substr(at, 1 + rng() % 32)); break;
            default: s[0] = static_cast<char>(rng()); break;
        }
    }
    return s;
}

TEST(FuzzSmoke, RawRequestsReadAlikeInPiecesAndNeverBreakTheService) {
    auto corpus = seeds(HV_FUZZ_HTTP_CORPUS);
    ASSERT_FALSE(corpus.empty());
    std::mt19937_64 rng(20241226);
    std::string problem;
    for (const std::string& s : corpus)
        ASSERT_TRUE(runHttp(reinterpret_cast<const uint8_t*>(s.data()), s.size(), problem)) << problem;
    for (int i = 0; i < 20000; ++i) {
        std::string input = mutateHttp(corpus[rng() % corpus.size()], rng);
        // PrintToString escapes CR, LF and NUL, which would garble a plain print.
        ASSERT_TRUE(runHttp(reinterpret_cast<const uint8_t*>(input.data()), input.size(), problem))
            << problem << "\ninput: " << ::testing::PrintToString(input);
    }
}

}  // namespace
}  // namespace hv::server::fuzz
