#include "progress.h"

#include <kestova/camera.h>
#include <kestova/class_registry.h>
#include <kestova/host_logging.h>

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdio>
#include <cstdlib>

namespace host {
namespace {

constexpr char kSuccessCode[] = "1000";
constexpr char kNextPageVerdict[] = "1002";

QJsonObject detailsOf(const QVariantMap& record) {
    return QJsonDocument::fromJson(QByteArray::fromBase64(record["extParam"].toByteArray(),
                                                          QByteArray::Base64UrlEncoding))
        .object();
}

} // namespace

void printLine(const QString& line) {
    std::puts(qUtf8Printable(line.trimmed()));
    std::fflush(stdout);
}

std::shared_ptr<Progress> Progress::follow(const Options& options) {
    const auto progress = std::make_shared<Progress>(options);
    kestova::KestovaConfigurator::shared().setDelegate(progress);

    // Records are written on any thread.
    const auto forward = [weak = std::weak_ptr(progress)](const QString& seed,
                                                          const QVariantMap& record) {
        QMetaObject::invokeMethod(
            qApp,
            [weak, seed, details = detailsOf(record)] {
                if (const auto alive = weak.lock()) {
                    alive->handleRecord(seed, details);
                }
            },
            Qt::QueuedConnection);
    };
    kestova::ClassRegistry::add(kestova::KBaseAppLogging::kClassName,
                                kestova::KBaseAppLogging{forward});
    return progress;
}

void Progress::handleRecord(const QString& seed, const QJsonObject& details) {
    const auto text = [&](const char* key) { return details[key].toVariant().toString(); };
    if (seed == "ekycStart" || seed == "linkupStart") {
        printLine("flow: " + text("ekycId") + text("linkupId"));
    } else if (seed == "kprodInit") {
        printLine("capture: " + text("prodName"));
        showDocument(options_.documentFront);
    } else if (seed == "uploadEnd" && text("serverResult") == kNextPageVerdict) {
        printLine("capture: the next page");
        showDocument(options_.documentBack);
    } else if (seed == "kprodResult") {
        printLine("capture: " + text("prodName") + " ended with " + text("prodRetCode") + ' ' +
                  text("prodSubRetCode"));
    } else if (seed == "ktech_next_end") {
        printLine("gateway: " + text("bizResultCode") + " for " + text("currentTaskName"));
    } else if (seed == "ktech_rpc_error") {
        printLine("gateway: error " + text("rpcResultCode"));
    } else if (seed == "ekycEnd" || seed == "linkupEnd") {
        // A completed flow may have failed, and each server has its own sub-codes for that.
        hasSucceeded_ = text("prodRetCode") == kSuccessCode;
    }
}

void Progress::showDocument(const QString& file) const {
    if (!file.isEmpty()) {
        kestova::setCameraFile(kestova::CameraPosition::Back, file);
    }
}

void Progress::flowDidComplete(const kestova::KSVResponse& response) {
    printLine("result: completed " + response.retcode);
    QCoreApplication::exit(hasSucceeded_ ? EXIT_SUCCESS : EXIT_FAILURE);
}

void Progress::flowWasInterrupted(const kestova::KSVResponse& response) {
    printLine("result: interrupted " + response.retcode);
    QCoreApplication::exit(EXIT_FAILURE);
}

} // namespace host
