#pragma once

#include "options.h"
#include <kestova/configurator.h>

#include <QJsonObject>
#include <QString>

#include <memory>

namespace host {

void printLine(const QString& line);

/// Follows a flow by its monitor records: prints its steps, turns the card over when that is asked
/// for, and ends the application with the result. Main thread only.
class Progress : public kestova::KestovaWireframe {
public:
    /// The result is the delegate of the sample screen for as long as it is held.
    static std::shared_ptr<Progress> follow(const Options& options);

    explicit Progress(Options options) : options_(std::move(options)) {}

    void flowDidComplete(const kestova::KSVResponse& response) override;
    void flowWasInterrupted(const kestova::KSVResponse& response) override;

private:
    void handleRecord(const QString& seed, const QJsonObject& details);
    void showDocument(const QString& file) const;

    const Options options_;
    bool hasSucceeded_ = false;
};

} // namespace host
