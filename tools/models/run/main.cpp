// kestova-run-net: runs one net on planes of floats and prints the blobs that it is asked for, so
// that a converted or a new net can be set beside the framework that trained it, on either runtime.

#include <datareader.h>
#include <net.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kUsageError = 2;
constexpr const char* kUsage =
    "Usage: kestova-run-net NET.param.bin NET.bin INPUT WIDTH HEIGHT CHANNELS BLOB...\n"
    "\n"
    "INPUT holds the input's planes as 32-bit floats. Prints one line for each blob:\n"
    "its index, dimensions, width, height, channels and values, plane after plane.\n";

// A file that can't be opened gives an empty vector, the same as an empty file.
std::vector<unsigned char> readFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// Reads a file's bytes and no further.
class BytesReader : public ncnn::DataReader {
public:
    // Keeps a reference, so the bytes must outlive the reader.
    explicit BytesReader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    // Near the end the count is cut to what is left: with 10 bytes held and 8 read, a request for
    // 4 copies 2 and returns 2.
    size_t read(void* buf, size_t size) const override {
        const size_t count = std::min(size, bytes_.size() - at_);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), count,
                    static_cast<unsigned char*>(buf));
        at_ += count;
        return count;
    }

private:
    const std::vector<unsigned char>& bytes_;
    // Mutable because the overridden `read` is const yet has to move on through the bytes.
    mutable size_t at_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    // The program's name and six fixed arguments fill indices 0 to 6, so an `argc` of 7 means that
    // no blob was asked for.
    constexpr int kFirstBlob = 7;
    if (argc <= kFirstBlob) {
        std::cerr << kUsage;
        return kUsageError;
    }
    const std::vector<unsigned char> structure = readFile(argv[1]);
    const std::vector<unsigned char> weights = readFile(argv[2]);
    const std::vector<unsigned char> input = readFile(argv[3]);
    const int width = std::atoi(argv[4]);
    const int height = std::atoi(argv[5]);
    const int channels = std::atoi(argv[6]);
    const auto plane = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // `atoi` gives 0 for text that is not a number, which is refused here too. A 48 x 48 input
    // with 3 channels must hold 6912 floats, or 27648 bytes.
    if (width <= 0 || height <= 0 || channels <= 0 ||
        input.size() != plane * static_cast<std::size_t>(channels) * sizeof(float)) {
        std::cerr << "The input does not hold WIDTH x HEIGHT x CHANNELS floats.\n";
        return 1;
    }

    ncnn::Net net;
    // As the engine runs its nets: 32-bit floats throughout.
    net.opt.num_threads = 1;
    net.opt.use_fp16_packed = false;
    net.opt.use_fp16_storage = false;
    net.opt.use_fp16_arithmetic = false;
    // The structure has to load first, since it creates the layers that the weights are then read
    // into.
    if (net.load_param_bin(BytesReader(structure)) != 0 ||
        net.load_model(BytesReader(weights)) != 0) {
        std::cerr << "The net does not load.\n";
        return 1;
    }
    ncnn::Mat mat(width, height, channels);
    for (int c = 0; c < channels; ++c) {
        // Copied plane by plane because ncnn may pad each channel to a 16-byte boundary: a 3 x 3
        // plane has 9 floats, but the next one starts 12 floats on.
        std::copy_n(
            reinterpret_cast<const float*>(input.data()) + plane * static_cast<std::size_t>(c),
            plane, static_cast<float*>(mat.channel(c)));
    }

    ncnn::Extractor extractor = net.create_extractor();
    // Light mode would release intermediate blobs once later layers had used them, while the blobs
    // asked for may be intermediate and come in any order.
    extractor.set_light_mode(false);
    extractor.input(0, mat);
    for (int i = kFirstBlob; i < argc; ++i) {
        const int blob = std::atoi(argv[i]);
        ncnn::Mat output;
        // Lines for earlier blobs have already been printed when this fails, so a caller must
        // check the exit code.
        if (extractor.extract(blob, output) != 0 || output.empty()) {
            std::cerr << "Blob " << blob << " is missing.\n";
            return 1;
        }
        std::printf("%d %d %d %d %d", blob, output.dims, output.w, output.h, output.c);
        for (int c = 0; c < output.c; ++c) {
            const float* values = output.channel(c);
            for (int v = 0; v < output.w * output.h; ++v) {
                // Nine significant digits are enough to read back exactly the same 32-bit float.
                std::printf(" %.9g", static_cast<double>(values[v]));
            }
        }
        std::printf("\n");
    }
    return 0;
}
