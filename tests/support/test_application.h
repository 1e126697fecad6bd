#pragma once

#include <QApplication>
#include <QTemporaryDir>

#include <optional>

namespace kestova::test {

/// The surroundings of a test process: real widgets without a display, and folders of its own.
class TestApplication {
public:
    TestApplication(int& argc, char** argv);

private:
    QTemporaryDir storage_;
    std::optional<QApplication> application_;
};

} // namespace kestova::test
