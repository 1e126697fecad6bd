#include "face/tasks/multiaction/video_writer.h"

#include "platform/devices/clip_reader.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/wait.h"

#include <gmock/gmock.h>

namespace kestova::test {
namespace {

struct LivenessMovie : testing::Test {
    void SetUp() override {
        ASSERT_TRUE(writer.initializeMovieWithOutputSettings({}, kQuickTimeMovieFileType));
    }

    bool finish() {
        const Recorder<bool> done;
        writer.finishWithBlock([done] { done(true); });
        return done.waitFor();
    }

    const QString path = joinPath(cachesFolder(), u"movie.mov"_s);
    KSVVideoWriter writer{path, {480, 640}};
};

TEST_F(LivenessMovie, IsH264AtThirtyFramesASecondWhateverItIsGiven) {
    EXPECT_TRUE(writer.addImage(solidImage({480, 640}, Qt::red)));
    EXPECT_FALSE(writer.addImage({}));
    EXPECT_TRUE(writer.addImage(solidImage({113, 57}, Qt::green)));
    EXPECT_TRUE(writer.addImage(solidImage({480, 640}, Qt::blue)));
    ASSERT_TRUE(finish());
    writer.abort();

    const auto probe = [&](const QString& entries) {
        const QStringList options = u"-v error -of default=nw=1:nk=1 -show_entries"_s.split(u' ');
        return runTool(u"ffprobe"_s, options + QStringList{entries, path}).value().simplified();
    };
    EXPECT_EQ(probe(u"stream=codec_name,width,height"_s), "h264 480 640");
    EXPECT_EQ(probe(u"packet=pts_time"_s), "0.000000 0.033333 0.066667");
    const QColor first = ClipReader::open(path)->nextFrame().pixelColor(240, 320);
    EXPECT_GT(first.red(), 240);
    EXPECT_LT(first.blue(), 15);
}

TEST_F(LivenessMovie, FinishesWithoutAnyFrame) {
    EXPECT_TRUE(finish());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(LivenessMovie, AnAbortDeletesItAndRefusesLaterFrames) {
    EXPECT_TRUE(writer.addImage(solidImage({480, 640}, Qt::red)));
    writer.abort();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(writer.addImage(solidImage({480, 640}, Qt::red)));
    EXPECT_TRUE(finish());
}

} // namespace
} // namespace kestova::test
