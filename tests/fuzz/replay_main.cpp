// Runs a harness without libFuzzer (the suite's compiler may have none): every file of the
// seed corpus as it is, then a fixed number of mutants of each (bytes flipped, cut, repeated,
// spliced with the hostile pieces every loader must survive). A fault aborts the process.
//   replay_<harness> RUNS DIR_OR_FILE...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> seeds(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (int i = 2; i < argc; ++i) {
    fs::path p = argv[i];
    if (fs::is_directory(p)) {
      for (const auto& e : fs::recursive_directory_iterator(p))
        if (e.is_regular_file()) files.push_back(e.path());
    } else if (fs::is_regular_file(p)) {
      files.push_back(p);
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> out;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    out.push_back(ss.str());
  }
  return out;
}

void run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

std::string mutate(const std::string& seed, std::mt19937_64& rng) {
  static const std::vector<std::string> pieces = {
      "1e400", "-1e400", "4294967297", "18446744073709551616", "-9223372036854775809", "\xFF", "\xC0\xAF",
      "\xED\xA0\x80", std::string(300, '['), std::string(300, '{'), "\"", "\\u0000", "\\uD800", "null", "[]",
      "{}", "_", "__", "true_", "0.0", "1e-9", ""};
  std::string s = seed;
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int k = 0; k < edits; ++k) {
    const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 5) {
      case 0:
        if (!s.empty()) s[std::min(at, s.size() - 1)] ^= static_cast<char>(1u << (rng() % 8));
        break;
      case 1:
        s.resize(at);
        break;
      case 2:
        s.insert(at, pieces[rng() % pieces.size()]);
        break;
      case 3: {
        // Replace the number or word under `at` with a hostile piece.
        size_t b = at, e = at;
        while (b > 0 && std::isalnum(static_cast<unsigned char>(s[b - 1]))) --b;
        while (e < s.size() && std::isalnum(static_cast<unsigned char>(s[e]))) ++e;
        s.replace(b, e - b, pieces[rng() % pieces.size()]);
        break;
      }
      default:
        if (!s.empty()) s.insert(at, s.substr(rng() % s.size(), 1 + rng() % 64));
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RUNS DIR_OR_FILE...\n", argv[0]);
    return 2;
  }
  const long runs = std::strtol(argv[1], nullptr, 10);
  const std::vector<std::string> corpus = seeds(argc, argv);
  if (corpus.empty()) {
    std::fprintf(stderr, "%s: no seed files\n", argv[0]);
    return 2;
  }
  std::mt19937_64 rng(12);
  for (const std::string& s : corpus) run(s);
  for (long i = 0; i < runs; ++i) run(mutate(corpus[static_cast<size_t>(i) % corpus.size()], rng));
  std::printf("%s: %zu seeds and %ld mutants ran\n", argv[0], corpus.size(), runs);
  return 0;
}
