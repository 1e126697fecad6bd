#include "build_settings.h"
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

TEST_F(ModelDownload, TheShippedFileAnswersAllWhoWaitForItsKeyOnce) {
    const QString key = build::kFaceModelMd5;
    const std::string path = "/kmodel/" + key.toStdString();
    server.serveFile(path, "not the model");
    const auto gate = server.holdNext(path);
    const test::Recorder<QString> paths;
    const auto record = [paths](const QString&, const QString& path) { paths(path); };

    service->realDownload(key, true, record, answers);
    const bool isFetching = test::waitUntil([&] { return gate->isReached(); });
    service->face(record, answers);
    gate->open();
    ASSERT_TRUE(isFetching);
    EXPECT_EQ(paths.values(), std::vector({shippedModelPath(), shippedModelPath()}));

    // Answered after the first download, or by it: either way that download has no one else left.
    service->realDownload(key, true, record, answers);
    ASSERT_TRUE(answers.waitFor());
    EXPECT_THAT(answers.values(), testing::ElementsAre("download error"));
    EXPECT_EQ(paths.count(), 2U);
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
