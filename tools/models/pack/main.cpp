// kestova-pack: checks seven nets against what the engines expect and packs them into a model file,
// or takes them out of one, so that a model can be remade with some of its nets retrained.

#include "engine/model/net_buffer.h"
#include "engine/model/net_run.h"
#include "engine/model/serializer.h"
#include "models/pack/model_writer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestova {
namespace {

namespace fs = std::filesystem;

constexpr int kUsageError = 2;
constexpr const char* kUsage =
    "Usage: kestova-pack NETS_FOLDER MODEL_FILE\n"
    "       kestova-pack --unpack MODEL_FILE NETS_FOLDER\n"
    "\n"
    "The folder holds NAME.param.bin and NAME.bin for each of\n"
    "pnet, rnet, landmarks, quality, eye, antispoof and card.\n";
constexpr std::string_view kUnpackOption = "--unpack";

/// Stands for the net's highest blob index.
constexpr int kLastBlob = -1;

struct Output {
    int blob = 0;
    std::size_t count = 0;
};

/// What an engine feeds a net, and what it reads back.
struct Contract {
    std::string name;
    NetFiles ModelNets::*files = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<Output> outputs;
};

std::vector<Contract> contracts() {
    return {
        {"pnet", &ModelNets::proposal, 13, 13, 3, {{12, 2}, {11, 4}}},
        {"rnet", &ModelNets::refinement, 24, 24, 3, {{15, 2}, {14, 4}}},
        {"landmarks", &ModelNets::landmarks, 112, 112, 1, {{150, 2}, {128, 212}, {135, 212}}},
        {"quality", &ModelNets::quality, 96, 112, 3, {{10, 1}}},
        {"eye", &ModelNets::eye, 32, 32, 3, {{26, 1}, {31, 2}}},
        {"antispoof", &ModelNets::antiSpoof, 192, 256, 3, {{kLastBlob, 2}}},
        {"card", &ModelNets::card, 256, 256, 3, {{88, 3}, {89, 8}, {91, 2}}},
    };
}

Bytes readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// An existing file is replaced only by a complete one.
void writeFile(const fs::path& path, const Bytes& bytes) {
    const fs::path partial = path.string() + ".partial";
    std::ofstream file(partial, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
    file.close();
    if (!file) {
        fs::remove(partial);
        throw std::runtime_error("cannot write " + path.string());
    }
    fs::rename(partial, path);
}

ncnn::Mat blankInput(const Contract& contract) {
    ncnn::Mat input(contract.width, contract.height, contract.channels);
    std::fill_n(input.row(0), input.cstep * static_cast<std::size_t>(input.c), 0.0F);
    return input;
}

void check(const Contract& contract, const NetFiles& files) {
    ModelNet net;
    if (!net.loadStructure(files.structure, 1)) {
        throw std::runtime_error(contract.name + ": the structure is malformed or not supported");
    }
    if (!net.loadWeights(files.weights)) {
        throw std::runtime_error(contract.name + ": the weights are cut short or not finite");
    }

    NetRun run(net, blankInput(contract));
    for (const Output& output : contract.outputs) {
        const int blob = output.blob == kLastBlob ? net.lastBlob() : output.blob;
        if (!run.values(blob, output.count)) {
            throw std::runtime_error(contract.name + ": blob " + std::to_string(blob) +
                                     " does not give " + std::to_string(output.count) +
                                     " finite values for the engine's input");
        }
    }
}

fs::path structurePath(const fs::path& folder, const Contract& contract) {
    return folder / (contract.name + ".param.bin");
}

fs::path weightsPath(const fs::path& folder, const Contract& contract) {
    return folder / (contract.name + ".bin");
}

ByteView nextBlob(NetBuffer& buffer, const std::string& name) {
    const std::optional<ByteView> blob = buffer.parse();
    if (!blob) {
        throw std::runtime_error(name + " is cut short");
    }
    return *blob;
}

NetFiles nextNet(NetBuffer& buffer, const std::string& name) {
    const ByteView structure = nextBlob(buffer, name);
    const ByteView weights = nextBlob(buffer, name);
    return {{structure.begin(), structure.end()}, {weights.begin(), weights.end()}};
}

/// The nets in the order in which the engines read them.
ModelNets readModelFile(const fs::path& modelFile) {
    ModelEntries entries;
    if (CSerializer::read(readFile(modelFile), entries) != CSerializer::Result::Success) {
        throw std::runtime_error(modelFile.string() + " is no model file");
    }
    const auto entry = [&](std::string_view name) -> const Bytes& {
        const auto found = entries.find(name);
        if (found == entries.end()) {
            throw std::runtime_error(modelFile.string() + " lacks " + std::string(name));
        }
        return found->second;
    };

    ModelNets nets;
    NetBuffer face(entry(kFaceModelEntry));
    for (NetFiles* net :
         {&nets.proposal, &nets.refinement, &nets.landmarks, &nets.quality, &nets.eye}) {
        *net = nextNet(face, std::string(kFaceModelEntry));
    }
    nextBlob(face, std::string(kFaceModelEntry));
    nets.antiSpoof = nextNet(face, std::string(kFaceModelEntry));
    NetBuffer card(entry(kCardModelEntry));
    nets.card = nextNet(card, std::string(kCardModelEntry));
    return nets;
}

void unpack(const fs::path& modelFile, const fs::path& folder) {
    const ModelNets nets = readModelFile(modelFile);
    fs::create_directories(folder);
    for (const Contract& contract : contracts()) {
        const NetFiles& files = nets.*contract.files;
        check(contract, files);
        writeFile(structurePath(folder, contract), files.structure);
        writeFile(weightsPath(folder, contract), files.weights);
    }
}

void pack(const fs::path& folder, const fs::path& modelFile) {
    ModelNets nets;
    for (const Contract& contract : contracts()) {
        NetFiles& files = nets.*contract.files;
        files = {readFile(structurePath(folder, contract)),
                 readFile(weightsPath(folder, contract))};
        check(contract, files);
    }
    writeFile(modelFile, writeModelFile(nets));
}

} // namespace
} // namespace kestova

int main(int argc, char** argv) {
    const bool unpacking = argc == 4 && argv[1] == kestova::kUnpackOption;
    if (argc != 3 && !unpacking) {
        std::cerr << kestova::kUsage;
        return kestova::kUsageError;
    }
    try {
        if (unpacking) {
            kestova::unpack(argv[2], argv[3]);
        } else {
            kestova::pack(argv[1], argv[2]);
        }
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::cerr << "kestova-pack: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
