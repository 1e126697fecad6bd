#include "platform/runtime/literals.h"
#include "platform/ui/animated_value.h"
#include "platform/ui/camera_preview.h"
#include "platform/ui/images.h"
#include "platform/ui/screen_metrics.h"
#include "support/pictures.h"
#include "support/screen.h"
#include "support/wait.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace kestova {
namespace {

QImage redBesideBlue(QSize size) {
    QImage image = test::solidImage(size, Qt::blue);
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    return image;
}

TEST(NamedImage, IsTheSmallestVariantThatIsSharpOnTheScreen) {
    const QTemporaryDir folder;
    test::solidImage({10, 10}, Qt::red).save(folder.filePath(u"ball.png"_s));
    test::solidImage({20, 20}, Qt::red).save(folder.filePath(u"ball@2x.png"_s));
    test::solidImage({30, 30}, Qt::red).save(folder.filePath(u"arrow@3x.png"_s));

    const std::tuple<double, QString, int> cases[] = {
        {3, u"ball"_s, 20}, {1.5, u"ball.png"_s, 20}, {1, u"ball"_s, 10}, {1, u"arrow.png"_s, 30}};
    for (const auto& [scale, name, pixels] : cases) {
        setScreenMetrics(MainScreen::kDefaultSize, scale);
        const QImage image = namedImage(folder.filePath(name));
        EXPECT_EQ(image.width(), pixels) << name << " at " << scale;
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(10, 10));
    }
    EXPECT_TRUE(namedImage(folder.filePath(u"missing"_s)).isNull());
}

TEST(CameraPreview, IsFittedOrFilledAndMirrored) {
    test::Screen screen;
    screen.host()->setExtendsUnderBar(true);
    const auto preview = std::make_shared<CameraPreview>();
    (new CameraPreviewView(preview, screen.host()->view()))->show();
    std::thread([&] { preview->setFrame(redBesideBlue({1080, 1920})); }).join();

    EXPECT_EQ(screen.colorAt({10, 400}), QColor(Qt::red));
    EXPECT_EQ(screen.colorAt({10, 800}), QColor(Qt::black));
    preview->setVideoGravity(Gravity::AspectFill);
    preview->setMirrored(true);
    EXPECT_EQ(screen.colorAt({10, 800}), QColor(Qt::blue));
}

TEST(CameraPreview, FillsARoundWindowAtAnyScale) {
    const auto preview = std::make_shared<CameraPreview>();
    preview->setVideoGravity(Gravity::AspectFill);
    preview->setMirrored(true);
    preview->setFrame(redBesideBlue({480, 640}));
    const QRectF window(60, 20, 100, 100);
    QPainterPath circle;
    circle.addEllipse(window);

    for (const int scale : {1, 2}) {
        QImage canvas = test::solidImage(QSize(200, 200) * scale, Qt::white);
        canvas.setDevicePixelRatio(scale);
        QPainter painter(&canvas);
        preview->paint(painter, window, circle);
        EXPECT_EQ(canvas.pixelColor(QPoint(65, 70) * scale), QColor(Qt::blue));
        EXPECT_EQ(canvas.pixelColor(QPoint(107, 70) * scale), QColor(Qt::blue));
        EXPECT_EQ(canvas.pixelColor(QPoint(113, 70) * scale), QColor(Qt::red));
        EXPECT_EQ(canvas.pixelColor(QPoint(155, 70) * scale), QColor(Qt::red));
        EXPECT_EQ(canvas.pixelColor(QPoint(65, 25) * scale), QColor(Qt::white));
    }
}

TEST(AnimatedValue, GlidesOnFromWhereItIs) {
    QWidget widget;
    AnimatedValue value(&widget);
    for (const double target : {1.0, 0.25}) {
        const double before = value.value();
        value.glideTo(target, 30ms);
        EXPECT_EQ(value.value(), before);
        ASSERT_TRUE(test::waitUntil([&] { return !value.isAnimating(); }));
        EXPECT_DOUBLE_EQ(value.value(), target);
    }
}

TEST(AnimatedValue, IsBackAtRestAfterATwitch) {
    QWidget widget;
    AnimatedValue value(&widget, 1);
    value.twitchTo(0.5, 30ms);
    EXPECT_TRUE(value.isAnimating());
    ASSERT_TRUE(test::waitUntil([&] { return !value.isAnimating(); }));
    EXPECT_EQ(value.value(), 1);
}

} // namespace
} // namespace kestova
