#pragma once

#include "support/test_application.h"

#include <QByteArray>

#include <cstdint>

namespace kestova::test {

/// A fuzzer's input as bytes. The first call sets up the surroundings of a test.
inline QByteArray qtInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzzer";
    static char* argv[] = {name, nullptr};
    // Not static: the application must go before the statics of Qt that it has caused to be made.
    thread_local const TestApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)};
}

} // namespace kestova::test
