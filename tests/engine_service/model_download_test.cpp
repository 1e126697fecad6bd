#include "build_settings.h"
#include "core/util/utils.h"
#include "engine_service/model_download_service.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "support/raw_server.h"
#include "support/sessions/test_gateway.h"
#include "support/wait.h"

#include <QDir>

#include <gmock/gmock.h>

namespace kestova {
namespace {

using testing::Each;

class ModelDownload : public testing::Test {
protected:
    void request(const QString& key) { request(*service, key); }

    void request(KSVLynraModelDownloadService& service, const QString& key) {
        service.realDownload(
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

    const std::pair<QString, QString> cases[] = {
        {tampered, "download error"},
        {tampered, "download error"},
        {blocked, "download error"},
        {NVXUtils::MD5WithData("unknown"), "net error:404"}};
    for (const auto& [key, message] : cases) {
        const std::size_t earlier = answers.count();
        request(key);
        ASSERT_TRUE(answers.waitFor(earlier + 1));
        EXPECT_EQ(answers.last(), message);
    }
}

TEST_F(ModelDownload, TakesNoTextButAnMd5ForAKey) {
    const QString key = NVXUtils::MD5WithData("model");
    const test::Recorder<std::string> fetched;
    server.serve("/kmodel/", [fetched](const gateway::Request& request) {
        fetched(request.path);
        return gateway::Response{.body = "model"};
    });
    const QString cases[] = {u"../../../../../../../../../../../../etc/passwd"_s,
                             key + QChar(u'\0') + u"/../x"_s, key.toUpper(), key.left(31),
                             QString()};
    for (const QString& notAKey : cases) {
        SCOPED_TRACE(notAKey.toStdString());
        const std::size_t earlier = answers.count();
        request(notAKey);
        ASSERT_TRUE(answers.waitFor(earlier + 1));
        EXPECT_EQ(answers.last(), "download error");
    }
    service->download(cases[0], {}, answers);
    ASSERT_TRUE(answers.waitFor(std::size(cases) + 1));
    EXPECT_EQ(answers.last(), "download error");
    EXPECT_THAT(fetched.values(), testing::IsEmpty());
}

TEST_F(ModelDownload, KeepsEveryFileInItsFolder) {
    const QString documents = documentsFolder();
    EXPECT_EQ(KSVLynraModelDownloadService::writeToFile("x", u"../escaped"_s), QString());
    EXPECT_EQ(KSVLynraModelDownloadService::getModelFilePath(u"../escaped"_s), QString());
    EXPECT_FALSE(QFileInfo::exists(joinPath(documents, u"escaped"_s)));

    const QString kept = KSVLynraModelDownloadService::writeToFile("x", u"a/../kept"_s);
    EXPECT_EQ(kept, joinPath(documents, u"kestova_kit_cache/kept"_s));
    EXPECT_EQ(readFile(kept), "x");
}

TEST_F(ModelDownload, ADownloadBeyondItsBoundsLeavesNothingOfItself) {
    const std::string model(1001, 'm');
    const QString key = NVXUtils::MD5WithData(QByteArray::fromStdString(model));
    server.serveFile("/kmodel/" + key.toStdString(), model);
    const test::RawServer trickling([](test::RawServer::Connection& connection, const auto&) {
        connection.write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
        for (int i = 0; i < 1000 && connection.write("m") && connection.pause(10ms); ++i) {
        }
    });
    const QString earlier = KSVLynraModelDownloadService::writeToFile("earlier", key);
    const QDir downloads = QFileInfo(earlier).dir();
    const auto files = [&] { return downloads.entryList(QDir::Files | QDir::Hidden); };
    const QStringList before = files();

    const ModelDownloadLimits limits{.downloadTimeout = 300ms, .maxModelSize = 1000};
    const auto bounded =
        std::make_shared<KSVLynraModelDownloadService>(server.address("/kmodel"), limits);
    const auto slow = std::make_shared<KSVLynraModelDownloadService>(
        QString::fromStdString(trickling.url("/kmodel")), limits);
    for (const auto& service : {bounded, slow}) {
        const std::size_t earlierAnswers = answers.count();
        request(*service, key);
        ASSERT_TRUE(answers.waitFor(earlierAnswers + 1));
        EXPECT_EQ(answers.last(), "net error:0");
    }
    EXPECT_EQ(files(), before);
    EXPECT_EQ(readFile(earlier), "earlier");
    EXPECT_FALSE(QFileInfo::exists(KSVLynraModelDownloadService::getModelFilePath(key)));
}

} // namespace
} // namespace kestova
