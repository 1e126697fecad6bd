#include "core/util/utils.h"
#include "engine_service/model_download_service.h"
#include "platform/storage/files.h"
#include "support/sessions/test_gateway.h"
#include "support/wait.h"

#include <QDir>

#include <gmock/gmock.h>

namespace kestova {
namespace {

using testing::Each;

class ModelDownload : public testing::Test {
protected:
    void request(const QString& key) {
        service->realDownload(
            key, true, [this](const QString&, const QString& path) { answers(*readFile(path)); },
            answers);
    }

    test::TestGateway server;
    const std::shared_ptr<KSVLynraModelDownloadService> service =
        std::make_shared<KSVLynraModelDownloadService>(server.address("/kmodel"));
    const test::Recorder<QString> answers;
};

TEST_F(ModelDownload, RequestsJoinOneDownloadAndLaterOnesUseTheCache) {
    const QString key = NVXUtils::MD5WithData("model");
    const std::string path = "/kmodel/" + key.toStdString();
    server.serveFile(path, "model");

    request(key);
    service->realDownload(key, true, [&](auto&&...) { request(key); }, {});
    request(key);
    ASSERT_TRUE(answers.waitFor(3));

    EXPECT_THAT(answers.values(), Each("model"));
    EXPECT_EQ(server.requests(path).size(), 1);
}

TEST_F(ModelDownload, AWrongMissingOrUnstorableFileIsAnErrorEveryTime) {
    const QString tampered = NVXUtils::MD5WithData("genuine");
    const QString blocked = NVXUtils::MD5WithData("blocked");
    server.serveFile("/kmodel/" + tampered.toStdString(), "tampered");
    server.serveFile("/kmodel/" + blocked.toStdString(), "blocked");
    QDir().mkpath(KSVLynraModelDownloadService::getModelFilePath(blocked));

    const std::pair<QString, QString> cases[] = {{tampered, "download error"},
                                                 {tampered, "download error"},
                                                 {blocked, "download error"},
                                                 {"unknown", "net error:404"}};
    for (const auto& [key, message] : cases) {
        const std::size_t earlier = answers.count();
        request(key);
        ASSERT_TRUE(answers.waitFor(earlier + 1));
        EXPECT_EQ(answers.last(), message);
    }
}

} // namespace
} // namespace kestova
