// Replays every input of a fuzzer's corpus through the same checks, so the
// ordinary test run keeps every fault the fuzzer once found fixed. Each input
// is named on standard error before it runs, so that a check that aborts
// names the input it broke on.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    // Absolute, for a target that works in a folder of its own.
    if (entry.is_regular_file()) inputs.push_back(std::filesystem::absolute(entry.path()));
  }
  std::ranges::sort(inputs);
  for (const std::filesystem::path& input : inputs) {
    std::fprintf(stderr, "%s\n", input.filename().string().c_str());
    std::ifstream file(input, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("replayed %zu inputs, all invariants held\n", inputs.size());
  return inputs.empty() ? 1 : 0;
}
