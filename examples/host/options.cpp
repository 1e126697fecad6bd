#include "options.h"

#include <kestova/camera.h>

#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <stdexcept>

namespace host {
namespace {

[[noreturn]] void fail(const QString& reason) {
    throw std::runtime_error(reason.toStdString());
}

QByteArray read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail("cannot read " + path + ": " + file.errorString());
    }
    return file.readAll();
}

/// From a PEM file, or from one that has only the Base64.
QString readPublicKey(const QString& path) {
    const QString key = QString::fromLatin1(read(path))
                            .remove(QRegularExpression("-----(BEGIN|END) PUBLIC KEY-----|\\s"));
    if (!QRegularExpression("^[A-Za-z0-9+/]+=*$").match(key).hasMatch()) {
        fail(path + " holds no public key");
    }
    return key;
}

/// The sample screen passes no key of its own, so the flow has to carry it.
QByteArray withPublicKey(const QByteArray& clientConfig, const QString& key) {
    QJsonObject config = QJsonDocument::fromJson(clientConfig).object();
    QJsonObject factorContext = config["factorContext"].toObject();
    factorContext["C2S_PUB_KEY"] = key;
    if (factorContext["keyHash"].toString().isEmpty()) {
        factorContext["keyHash"] = QString::fromLatin1(
            QCryptographicHash::hash(key.toLatin1(), QCryptographicHash::Sha256).toHex());
    }
    config["factorContext"] = factorContext;
    return QJsonDocument(config).toJson();
}

QSize readSize(const QString& text) {
    const auto match = QRegularExpression("^([1-9][0-9]{1,3})x([1-9][0-9]{1,3})$").match(text);
    if (!match.hasMatch()) {
        fail("the size " + text + " is not of the form 1024x640");
    }
    return {match.captured(1).toInt(), match.captured(2).toInt()};
}

void useFile(kestova::CameraPosition position, const QString& path) {
    if (QString reason; !path.isEmpty() && !kestova::setCameraFile(position, path, &reason)) {
        fail(reason);
    }
}

} // namespace

Options parseOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Runs one verification flow. scripts/demo starts it for you.");
    parser.addHelpOption();
    parser.addOptions({
        {"client-config", "The flow that a gateway has issued.", "FILE"},
        {"public-key", "That gateway's key, unless the flow carries it.", "FILE"},
        {"face", "A picture or clip in place of the front camera.", "FILE"},
        {"document", "A picture or clip in place of the back camera.", "FILE"},
        {"document-back", "Takes its place when the other side is asked for.", "FILE"},
        {"screenshots", "Saves a picture of each screen.", "DIR"},
        {"size", "The window's size in logical pixels, such as 1024x640.", "WIDTHxHEIGHT"},
        {"unattended", "Presses the buttons itself."},
        {"has-camera", "Exits with 0 when a flow would find a camera, else with 1."},
    });
    if (!parser.parse(arguments)) {
        fail(parser.errorText());
    }
    if (parser.isSet("help")) {
        parser.showHelp();
    }
    if (!parser.positionalArguments().isEmpty()) {
        fail("unexpected argument " + parser.positionalArguments().first());
    }
    if (parser.isSet("has-camera")) {
        return {.asksForCamera = true};
    }
    if (!parser.isSet("client-config")) {
        fail("--client-config is required (see --help)");
    }

    QByteArray config = read(parser.value("client-config"));
    if (parser.isSet("public-key")) {
        config = withPublicKey(config, readPublicKey(parser.value("public-key")));
    }
    const QString screenshots = parser.value("screenshots");
    if (!screenshots.isEmpty() && !QDir().mkpath(screenshots)) {
        fail("cannot make the folder " + screenshots);
    }
    return {.clientConfig = QString::fromUtf8(config),
            .face = parser.value("face"),
            .documentFront = parser.value("document"),
            .documentBack = parser.value("document-back"),
            .screenSize = parser.isSet("size") ? readSize(parser.value("size")) : QSize(),
            .screenshotFolder = screenshots,
            .isUnattended = parser.isSet("unattended")};
}

void setUpCameras(const Options& options) {
    useFile(kestova::CameraPosition::Front, options.face);
    useFile(kestova::CameraPosition::Back, options.documentBack);
    kestova::clearCameraFile(kestova::CameraPosition::Back);
    useFile(kestova::CameraPosition::Back, options.documentFront);
}

} // namespace host
