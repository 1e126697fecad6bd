#include "gateway/files.h"
#include "gateway/gateway.h"
#include "gateway/services/document_protocols.h"
#include "gateway/services/flow_service.h"
#include "gateway/services/identity_service.h"

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <span>
#include <stdexcept>
#include <string>

namespace kestova::gateway {
namespace {

constexpr char kHelp[] = R"(Usage: kestova-gateway [OPTION VALUE]...

A server on 127.0.0.1 to develop against. It verifies nobody's identity: every
upload that it can decrypt gets the verdict that you choose.

  --port N          the port; 0 takes a free one (default 8470)
  --keys DIR        holds online.pem, test.pem and page.pem (default: this build's)
  --capture KIND    what an init request is told to capture: face (default),
                    face-actions, document (an identity card) or passport
  --mode N          how a document is captured: 0 photograph, 1 scan and confirm,
                    2 free scan (default) or 3 framed scan
  --ioscfg FILE     the capture's configuration, as JSON; for a document,
                    what to change in the built-in one
  --verdict KIND    pass (default), fail or retry
  --files DIR       serves this folder below /files/
  --save DIR        writes out the pictures, movies, metadata and logs received

It serves encrypted operations at /rpc and takes log files at /log. Each GET of
/flows/face, /flows/document or /flows/full opens a flow, and gives its client
configuration; --capture, --mode and --ioscfg do not apply to these.
)";

using Arguments = std::map<std::string, std::string>;

Arguments parse(std::span<char*> words) {
    Arguments arguments{{"--port", "8470"},    {"--keys", Keys::developmentFolder()},
                        {"--capture", "face"}, {"--ioscfg", ""},
                        {"--verdict", "pass"}, {"--files", ""},
                        {"--save", ""},        {"--mode", "2"}};
    for (; !words.empty(); words = words.subspan(2)) {
        const std::string option = words[0];
        if (!arguments.contains(option)) {
            throw std::invalid_argument("unknown option " + option);
        }
        if (words.size() < 2) {
            throw std::invalid_argument(option + " needs a value");
        }
        arguments[option] = words[1];
    }
    return arguments;
}

int portOf(const std::string& text) {
    std::uint16_t port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || *end != '\0') {
        throw std::invalid_argument("not a port: " + text);
    }
    return port;
}

template <class T>
T choose(const Arguments& arguments, const std::string& option,
         const std::map<std::string, T>& choices) {
    const auto choice = choices.find(arguments.at(option));
    if (choice == choices.end()) {
        throw std::invalid_argument("unknown " + option + ' ' + arguments.at(option));
    }
    return choice->second;
}

Protocol protocolOf(const Arguments& arguments) {
    const std::string& file = arguments.at("--ioscfg");
    const auto ioscfg = file.empty() ? "{}" : readFile(file);
    if (!ioscfg) {
        throw std::invalid_argument("cannot read " + file);
    }
    const auto mode = choose<CaptureMode>(arguments, "--mode",
                                          {{"0", CaptureMode::Photograph},
                                           {"1", CaptureMode::ScanWithConfirm},
                                           {"2", CaptureMode::Tracking},
                                           {"3", CaptureMode::FramedTracking}});
    return choose<Protocol>(arguments, "--capture",
                            {{"face", Protocol::face(Protocol::kBlinkUi, *ioscfg)},
                             {"face-actions", Protocol::face(Protocol::kMultiActionUi, *ioscfg)},
                             {"document", documentProtocol(Document::IdentityCard, mode, *ioscfg)},
                             {"passport", documentProtocol(Document::Passport, mode, *ioscfg)}});
}

Verdict verdictOf(const Arguments& arguments) {
    return choose<Verdict>(
        arguments, "--verdict",
        {{"pass", Verdict::pass()}, {"fail", Verdict::fail()}, {"retry", Verdict::retry()}});
}

void print(const std::string& line) {
    std::cout << line + '\n' << std::flush;
}

void serveUntilStopped(const Arguments& arguments) {
    // Blocked before the server starts its threads, so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Gateway gateway({.port = portOf(arguments.at("--port")),
                     .keyFolder = arguments.at("--keys"),
                     .saveFolder = arguments.at("--save"),
                     .trace = print});
    IdentityService identity(gateway);
    identity.setOffer({protocolOf(arguments)});
    identity.setDefaultVerdict(verdictOf(arguments));
    const FlowService flows(gateway, identity);
    if (const std::string& folder = arguments.at("--files"); !folder.empty()) {
        gateway.serveFolder("/files/", folder);
    }

    print("Listening on " + gateway.url(""));
    int signal = 0;
    sigwait(&stopSignals, &signal);
}

} // namespace
} // namespace kestova::gateway

int main(int argc, char** argv) {
    using namespace kestova::gateway;
    if (argc > 1 && argv[1] == std::string("--help")) {
        std::cout << kHelp;
        return EXIT_SUCCESS;
    }
    try {
        serveUntilStopped(parse(std::span(argv, argc).subspan(1)));
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::cerr << "kestova-gateway: " << error.what() << " (see --help)\n";
        return EXIT_FAILURE;
    }
}
