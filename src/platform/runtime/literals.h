#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

namespace kestova {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

} // namespace kestova
