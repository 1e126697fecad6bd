// The program, as seen by a client that has only openssl, protoc and curl.

#include "build_settings.h"
#include "gateway/keys.h"
#include "platform/runtime/codecs/json.h"
#include "platform/storage/files.h"
#include "support/files.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace kestova {
namespace {

using testing::HasSubstr;

constexpr char kKeyText[] = "00112233445566aa";

QString programPath() {
    return QCoreApplication::applicationDirPath() + "/kestova-gateway"_L1;
}

QByteArray run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    return test::runTool(program, arguments, input).value();
}

QByteArray protoc(const QString& action, const QString& message, const QByteArray& input) {
    const QString folder = QCoreApplication::applicationDirPath() + "/../gateway-proto"_L1;
    return run(u"protoc"_s,
               {u"--%1=kestova.wire.%2"_s.arg(action, message), u"-I"_s, folder, u"blob.proto"_s,
                u"envelope.proto"_s, u"identity.proto"_s},
               input);
}

QByteArray encode(const QString& message, const QByteArray& text) {
    return protoc(u"encode"_s, message, text);
}

/// As a value of protobuf's text format.
QByteArray quoted(const QByteArray& bytes) {
    return " \"\\x" + bytes.toHex(' ').replace(" ", "\\x") + "\" ";
}

QByteArray aes(const QString& direction, const QByteArray& input) {
    const auto hex = [](const char* text) { return QString::fromLatin1(QByteArray(text).toHex()); };
    return run(u"openssl"_s,
               {u"enc"_s, u"-aes-128-cbc"_s, direction, u"-K"_s, hex(kKeyText), u"-iv"_s,
                hex(build::kAesIv)},
               input);
}

/// The members that both envelopes have.
QByteArray sealed(const QByteArray& plain) {
    const QString key = QString::fromStdString(gateway::Keys::developmentFolder() / "online.pem");
    const QByteArray wrapped =
        run(u"openssl"_s, {u"pkeyutl"_s, u"-encrypt"_s, u"-inkey"_s, key}, kKeyText);
    return "content:" + quoted(aes(u"-e"_s, plain)) + "wrapped_key:" + quoted(wrapped);
}

class GatewayProgram : public testing::Test {
protected:
    void SetUp() override {
        test::writeFile(folder.filePath(u"files/sub/page.html"_s), "served");
        test::writeFile(folder.filePath(u"secret"_s), "not served");
        program.setWorkingDirectory(folder.path());
        program.start(programPath(),
                      u"--port 0 --verdict retry --save saved --files files"_s.split(u' '));
        ASSERT_TRUE(test::waitUntil([&] { return program.canReadLine(); }));
        origin = QString::fromLatin1(program.readLine()).trimmed().section(u' ', -1);
    }

    void TearDown() override {
        program.terminate();
        ASSERT_TRUE(program.waitForFinished());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    }

    QByteArray curl(const QString& path, QStringList options = {},
                    const QByteArray& body = {}) const {
        options << u"--silent"_s << u"--path-as-is"_s << u"--noproxy"_s << u"*"_s << origin + path;
        return run(u"curl"_s, options, body);
    }

    std::string validate(const QByteArray& uploadEnvelope) const {
        const QByteArray request =
            encode(u"ValidateRequest"_s, "qid_id: '../id' qid_data:" + quoted(uploadEnvelope));
        const QByteArray reply =
            curl(u"/rpc"_s,
                 {u"--data-binary"_s, u"@-"_s, u"-H"_s, u"Content-Type: application/protobuf"_s,
                  u"-H"_s, u"Operation-Type: kestova.qid.dispatch.validate.pb.sec"_s},
                 encode(u"RequestEnvelope"_s, sealed(request)));
        // The content follows a tag and a length of one byte each.
        const QByteArray plain = aes(u"-d"_s, reply.mid(2, reply.at(1)));
        return protoc(u"decode"_s, u"ValidateResponse"_s, plain).toStdString();
    }

    QTemporaryDir folder;
    QProcess program;
    QString origin;
};

TEST_F(GatewayProgram, GivesTheChosenVerdictAndSavesWhatWasUploaded) {
    const QByteArray picture = "\xFF\xD8\xFF picture";
    const QByteArray blob =
        encode(u"UploadContent"_s,
               "meta { ruxToken: 'token' } blob { blobElem { subType: '../Pano' content:" +
                   quoted(aes(u"-e"_s, picture)) +
                   "} blobElem { subType: 'mp4Video' content: 'movie' } }");

    EXPECT_THAT(validate(encode(u"UploadEnvelope"_s, sealed(blob))),
                HasSubstr("validation_ret_code: 3001"));

    const QDir saved(folder.filePath(u"saved/1-___id"_s));
    EXPECT_EQ(readFile(saved.filePath(u"0-___Pano.jpg"_s)), picture);
    EXPECT_EQ(readFile(saved.filePath(u"1-mp4Video.mp4"_s)), "movie");
    const auto meta = parseJsonObject(readFile(saved.filePath(u"meta.json"_s)).value());
    EXPECT_EQ(meta.value().value(u"ruxToken"_s), u"token"_s);
}

TEST_F(GatewayProgram, FailsAnUploadThatDoesNotOpen) {
    EXPECT_THAT(validate(encode(u"UploadEnvelope"_s, "content: 'x' wrapped_key: 'y'")),
                HasSubstr("validation_ret_code: 2006"));
}

TEST_F(GatewayProgram, ServesNoFileOutsideItsFolder) {
    EXPECT_EQ(curl(u"/files/sub/page.html"_s), "served");
    for (const QString& name :
         {u"../secret"_s, u"sub/%2e%2e/%2e%2e/secret"_s, u"sub"_s, folder.filePath(u"secret"_s)}) {
        EXPECT_EQ(curl("/files/"_L1 + name), "not found") << name;
    }
}

TEST_F(GatewayProgram, RefusesBadOptionsAndATakenPort) {
    const QString port = origin.section(u':', -1);
    for (const QString& options :
         {"--port "_L1 + port, u"--port 70000"_s, u"--port 0 --keys none"_s,
          u"--port 0 --verdict maybe"_s, u"--save"_s, u"--what 1"_s}) {
        EXPECT_FALSE(test::runTool(programPath(), options.split(u' '))) << options;
    }
    EXPECT_THAT(run(programPath(), {u"--help"_s}).toStdString(), HasSubstr("verifies nobody"));
}

} // namespace
} // namespace kestova
