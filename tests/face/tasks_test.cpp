// The tasks on a pipe that the test fills, for the ends that no session reaches.

#include "authengine/keys.h"
#include "face/pipe_keys.h"
#include "face/tasks/check_tasks.h"
#include "face/tasks/present_tasks.h"
#include "face/tasks/quince_detect_task.h"
#include "face/tasks/upload_task.h"
#include "support/sessions/face_session.h"

#include <gmock/gmock.h>

namespace kestova::test {
namespace {

struct FaceTasks : testing::Test, FaceSurroundings {
    ~FaceTasks() override {
        for (const auto& task : tasks) {
            task->reset();
        }
    }

    template <class Task>
    std::shared_ptr<IBioAuthTask> run() {
        tasks.push_back(std::make_shared<Task>());
        tasks.back()->invokeWithPipeInfo(pipe);
        return tasks.back();
    }

    void presentScreen() {
        pipe->set(kParentViewControllerKey, std::weak_ptr(screen.host()));
        ASSERT_EQ(endOf(run<NVXLynraQuincePresentTask>()).resultCode, NVXResultType::Success);
    }

    static NVXTaskContext endOf(const std::shared_ptr<IBioAuthTask>& task) {
        EXPECT_TRUE(waitUntil([&] { return task->isFinished(); }));
        return task->context();
    }

    /// Expects the task to answer the quit event, and to leave nothing behind.
    void quit(const std::shared_ptr<IBioAuthTask>& task) {
        const Recorder<bool> answers;
        task->processEvent({NVXEventType::Quit},
                           [answers](bool success, const QVariantMap&) { answers(success); });
        EXPECT_TRUE(answers.waitFor());
        EXPECT_FALSE(screen.isPresenting());
        EXPECT_FALSE(camera.isRunning());
    }

    Screen screen;
    const PipeInfo pipe = std::make_shared<SharedDictionary>();
    TaskList tasks;
};

TEST_F(FaceTasks, ThoseThatNeedTheHostsScreenEndWithoutOne) {
    camera.setAuthorization(CameraAuthorization::Denied);
    const auto check = run<NVXLynraCheckTask>();
    EXPECT_EQ(endOf(check).resultCode, NVXResultType::SystemError);

    camera.setAuthorization(CameraAuthorization::Authorized);
    const auto present = run<NVXLynraQuincePresentTask>();
    EXPECT_EQ(endOf(present).resultCode, NVXResultType::SystemError);
    EXPECT_EQ(present->context().retCodeSub, u"K1000"_s);
    quit(present);
}

TEST_F(FaceTasks, ACaptureWhoseKeyCannotBeWrappedFailsAndLeavesNoEarlierBlob) {
    auto config = std::make_shared<NVXLynraRemoteConfig>();
    config->algorithm = {{u"stack_time"_s, u"0"_s},
                         {u"liveness_combination"_s, QVariantList{u"NoLiveness"_s}}};
    pipe->set(face_pipe::kRemoteConfig, std::shared_ptr<const NVXLynraRemoteConfig>(config));
    pipe->set(face_pipe::kPubkey, u"no key"_s);
    pipe->set(face_pipe::kUploadContent, QByteArray("earlier blob"));
    pipe->set(face_pipe::kAesKeyCipher, QByteArray("earlier key"));
    showFace();
    presentScreen();

    const auto detect = run<NVXLynraQuinceDetectTask>();
    ASSERT_TRUE(screen.press(u"Got it"_s));
    EXPECT_EQ(endOf(detect).resultCode, NVXResultType::SystemError);
    EXPECT_TRUE(pipe->contains(face_pipe::kBestImage)) << "it failed before the capture";
    EXPECT_FALSE(pipe->contains(face_pipe::kUploadContent));
    EXPECT_FALSE(pipe->contains(face_pipe::kAesKeyCipher));
    quit(detect);
}

TEST_F(FaceTasks, AVerdictClosesTheScreenUnlessThePageIsToBeKept) {
    const QVariantMap pass{{kVerdictSuccessKey, true}, {kVerdictReturnCodeKey, 1001}};
    const struct {
        QVariantMap verdict;
        QString keepUploadPage;
        NVXResultType result;
        bool staysUp;
    } cases[] = {
        {pass, u"0"_s, NVXResultType::Success, false},
        {pass, u"1"_s, NVXResultType::Success, true},
        {{}, u"1"_s, NVXResultType::SystemError, false},
    };
    for (const auto& [verdict, keepUploadPage, result, staysUp] : cases) {
        pipe->set(face_pipe::kBizInfo, QVariantMap{{kKeepUploadPageKey, keepUploadPage}});
        presentScreen();
        const auto upload = run<NVXLynraQuinceUploadTask>();
        upload->processEvent({NVXEventType::Parameters, verdict}, {});
        EXPECT_EQ(endOf(upload).resultCode, result);
        EXPECT_EQ(screen.isPresenting(), staysUp);
        quit(upload);
    }
}

} // namespace
} // namespace kestova::test
