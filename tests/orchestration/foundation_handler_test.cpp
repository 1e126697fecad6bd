#include "kestova/foundation_handler.h"

#include "gateway/codecs.h"
#include "orchestration/flow_test.h"
#include "orchestration/pages/page_camera.h"
#include "support/fakes/fake_camera.h"
#include "support/fakes/fake_display.h"

namespace kestova::test {
namespace {

struct Devices {
    FakeCamera camera;
    FakeDisplay display{0.8};
};

class FoundationHandler : protected Devices, public FlowTest {
protected:
    QVariantMap ask(const QVariant& data, const std::shared_ptr<ViewController>& page = nullptr) {
        const Recorder<QVariant> replies;
        KSVFoundationHandler::sharedInstance().handler(
            data.toMap(), {{kKSVViewControllerKey, QVariant::fromValue(page)}}, replies);
        return replies.waitFor() ? replies.last().toMap() : QVariantMap{{u"silent"_s, true}};
    }

    QImage decryptedPicture(const QVariantMap& blob) const {
        const auto key = flow.gateway.keys().unwrap(
            QByteArray::fromBase64(blob[u"key"_s].toByteArray()).toStdString());
        const auto content = nlohmann::json::parse(blob[u"content"_s].toString().toStdString());
        const auto bytes =
            gateway::fromBase64(content["blob"]["blobElem"][0]["content"].get<std::string>());
        return QImage::fromData(
            QByteArray::fromStdString(key.value().key.decrypt(bytes.value()).value()));
    }
};

TEST_F(FoundationHandler, ShowsTheCameraBehindThePageAndHandsOutItsFrames) {
    QImage green(48, 64, QImage::Format_RGB32);
    green.fill(Qt::green);
    camera.show(green);
    flow.gateway.serveFile("/camera.html", "<div style='height: 200px; background: blue'>");
    const auto page = WebPage::open(flow.screen, flow.gateway.address("/camera.html")).controller();
    const QVariant open = json(R"({"action": "openCamera"})");
    const QVariant getFrame = json(R"({"action": "getCameraFrame"})");
    const QVariant getBlob = json(R"({"action": "getImgBlob", "ratio": 0.8, "desiredWidth": 240})");

    EXPECT_EQ(ask(getFrame)[u"frame"_s], QString());
    EXPECT_EQ(ask(getBlob)[u"content"_s], QString());
    EXPECT_EQ(ask(open, flow.screen.host())[u"success"_s], false);
    EXPECT_FALSE(camera.isRunning());

    EXPECT_EQ(ask(open, page)[u"success"_s], true);
    EXPECT_TRUE(waitUntil([&] {
        return flow.screen.colorAt({180, 600}) == QColor(Qt::green) &&
               flow.screen.colorAt({180, 180}) == QColor(Qt::blue);
    }));
    QByteArray frame;
    ASSERT_TRUE(
        waitUntil([&] { return !(frame = ask(getFrame)[u"frame"_s].toByteArray()).isEmpty(); }));
    EXPECT_EQ(frame.indexOf("\r\n"), 64);
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(frame), "JPEG").size(), QSize(480, 640));
    EXPECT_EQ(decryptedPicture(ask(getBlob)).width(), 240);

    const QVariant close = json(R"({"action": "closeCamera"})");
    EXPECT_EQ(ask(close)[u"success"_s], true);
    EXPECT_FALSE(camera.isRunning());
    // Opened again, it hands out nothing of before until it delivers.
    camera.show(QImage());
    EXPECT_EQ(ask(open, page)[u"success"_s], true);
    EXPECT_EQ(ask(getBlob)[u"content"_s], QString());
    EXPECT_EQ(ask(getFrame)[u"frame"_s], QString());

    // Nor is the last frame of a camera that is lost handed out as if it still saw.
    camera.show(green);
    ASSERT_TRUE(waitUntil([&] { return ask(getFrame)[u"frame"_s] != QString(); }));
    camera.vanish();
    EXPECT_TRUE(waitUntil([&] { return ask(getFrame)[u"frame"_s] == QString(); }));
    camera.setLost(false);

    EXPECT_EQ(ask(close)[u"success"_s], true);
    camera.setAuthorization(CameraAuthorization::Denied, false);
    EXPECT_EQ(ask(open, page)[u"success"_s], false);
}

TEST_F(FoundationHandler, NeverHandsOutAFrameOfAnEarlierOpening) {
    QImage green(48, 64, QImage::Format_RGB32);
    green.fill(Qt::green);
    camera.show(green);
    flow.gateway.serveFile("/camera.html", "<body>");
    const auto page = WebPage::open(flow.screen, flow.gateway.address("/camera.html")).controller();
    const auto pageCamera = std::make_shared<PageCamera>();
    ASSERT_TRUE(pageCamera->openCamera(page));
    ASSERT_TRUE(waitUntil([&] { return !pageCamera->takeFrame().isNull(); }));

    // A frame that the camera handed over before it was closed reaches the page only after it was
    // opened again, which shows nothing yet.
    const auto inFlight = pageCamera->cameraService()->delegate();
    ASSERT_TRUE(inFlight);
    pageCamera->closeCamera();
    camera.show(QImage());
    ASSERT_TRUE(pageCamera->openCamera(page));
    inFlight->cameraControllerCaptureOutput({.image = green});
    EXPECT_TRUE(pageCamera->takeFrame().isNull());
    EXPECT_TRUE(pageCamera->callBackImage().isNull());

    camera.show(green);
    EXPECT_TRUE(waitUntil([&] { return !pageCamera->takeFrame().isNull(); }));
    pageCamera->closeCamera();
}

TEST_F(FoundationHandler, StopsTheCameraWhenItsPageGoes) {
    flow.gateway.serveFile("/camera.html", "<body>");
    {
        const auto page =
            WebPage::open(flow.screen, flow.gateway.address("/camera.html")).controller();
        ASSERT_EQ(ask(json(R"({"action": "openCamera"})"), page)[u"success"_s], true);
        page->leaveSilently();
    }
    flow.screen.navigation()->pop(false);
    EXPECT_TRUE(waitUntil([&] { return !camera.isRunning(); }));
}

TEST_F(FoundationHandler, ChangesTheBrightnessOnlyToANumber) {
    EXPECT_EQ(ask(json(R"({"action": "setScreenBrightness", "brightness": 0.5})")),
              json(R"({"originalBrightness": 0.8})"));
    ask(json(R"({"action": "setScreenBrightness", "brightness": {}})"));
    EXPECT_EQ(screenBrightness(), 0.5);
}

TEST_F(FoundationHandler, SendsTheRequestsThatThePageHasComposed) {
    flow.flows.issue(FlowKind::Full);
    const QVariantMap reply =
        ask(QVariantMap{{u"action"_s, u"sendRpc"_s},
                        {u"GATEWAY_URL"_s, flow.gateway.address(gateway::Gateway::kRpcPath)},
                        {u"APP_ID"_s, u"shop"_s},
                        {u"factorNextRequest"_s,
                         uR"({"tesselId": "flow-1", "nextIndex": 9, "params": {"a": 1}})"_s}});
    EXPECT_EQ(reply[u"nextResponse"_s].toMap()[u"nextIndex"_s], static_cast<int>(Step::Result));
    EXPECT_EQ(flow.nextRequests().at(0)[u"params"_s], json(R"({"a": 1})"));
    EXPECT_EQ(flow.gateway.requests(gateway::Gateway::kRpcPath).at(0).header("appId"), "shop");

    flow.gateway.serve("/echo",
                       [](auto& request) { return gateway::Response{.body = request.body}; });
    EXPECT_EQ(ask(QVariantMap{{u"action"_s, u"sendNormalRpc"_s},
                              {u"url"_s, flow.gateway.address("/echo")},
                              {u"params"_s, json(R"({"b": 2})")}}),
              json(R"({"b": 2})"));
}

} // namespace
} // namespace kestova::test
