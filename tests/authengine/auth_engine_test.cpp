#include "authengine/auth_engine.h"

#include "authengine/auth_facade.h"
#include "core/settings/device_info.h"
#include "core/util/exception.h"
#include "support/fakes/scripted_factor.h"

#include <gmock/gmock.h>

namespace kestova {
namespace {

using test::protocolText;
using test::ScriptedFactor;
using test::ScriptedTask;
using testing::ElementsAre;

constexpr int kFace = 100;
constexpr int kDocument = 110;

TEST(AuthEngine, RefusesProtocolsThatLeadToNoTasks) {
    const auto face = ScriptedFactor::install(kFaceFactorClassName, std::nullopt);
    const std::tuple<QString, int, QString> cases[] = {
        {"not JSON", 201, "bioengine task fail"},
        {protocolText(999, {{"ui", 992}}), 201, "bioengine task fail"},
        {protocolText(kFace, {{"ui", 997}}), 206, "bio instance fail"},
        {protocolText(kFace, {{"ui", "992"}}), 206, "bioengine task emptey"},
        {protocolText(kDocument, {{"ui", 996}}), 206, "bioengine task emptey"},
    };
    for (const auto& [protocol, type, reason] : cases) {
        BioAuthFacade facade;
        const test::Recorder<NVXResponse> responses;
        facade.authWithRequest({.protocol = protocol}, responses);

        ASSERT_EQ(responses.count(), 1) << protocol;
        EXPECT_EQ(responses.last().resultType, NVXResultType{type}) << protocol;
        EXPECT_EQ(responses.last().failReason, reason) << protocol;
        EXPECT_EQ(responses.last().retCodeSub, u"K1000"_s);
        EXPECT_FALSE(facade.isBusy());
    }
}

TEST(AuthEngine, ASecondRunQuitsTheFirstAndMayDropItsEngineInItsCallback) {
    const auto faceTask = std::make_shared<ScriptedTask>();
    const auto documentTask = std::make_shared<ScriptedTask>();
    const auto face = ScriptedFactor::install(kFaceFactorClassName, TaskList{faceTask});
    const auto document = ScriptedFactor::install(kDocumentFactorClassName, TaskList{documentTask});
    const test::Recorder<NVXResponse> responses;

    const auto first = std::make_shared<NVXAuthEngine>();
    first->authWithRequest({.protocol = protocolText(kFace, {{"ui", 992}})}, responses);
    ASSERT_TRUE(faceTask->calls.waitFor());
    std::make_shared<NVXAuthEngine>().reset(); // An engine that never ran changes nothing.

    auto second = std::make_shared<NVXAuthEngine>();
    documentTask->onInvoke = [](ScriptedTask& task) {
        task.finish({.resultCode = NVXResultType::UserExit});
    };
    second->authWithRequest({.protocol = protocolText(kDocument)},
                            [&](const NVXResponse& response) {
                                second.reset();
                                responses(response);
                            });
    ASSERT_TRUE(responses.waitFor());

    EXPECT_THAT(faceTask->calls.values(), ElementsAre("invoke", "reset", "event 100"));
    EXPECT_EQ(responses.count(), 1);
    EXPECT_EQ(responses.last().token, u"finalized"_s);
}

TEST(AuthEngine, AQuitBeforeTheQueuedStartRunsNoTask) {
    const auto task = std::make_shared<ScriptedTask>();
    const auto factor = ScriptedFactor::install(kDocumentFactorClassName, TaskList{task});
    BioAuthFacade facade;
    bool isAnswered = false;

    facade.authWithRequest({.protocol = protocolText(kDocument)}, [](const auto&) { FAIL(); });
    facade.exec({NVXCommandType::Quit}, [&](bool, const QVariantMap&) { isAnswered = true; });
    test::drainMainQueue();

    EXPECT_TRUE(isAnswered);
    EXPECT_EQ(task->calls.count(), 0);
}

TEST(MetaInfo, PacksTheNewestVersionOfEachSlotAndReadsTheLanguageAsHexadecimal) {
    std::vector<KSVModule> modules{{1, 1}, {0, 7}, {6, 0}};
    ClassRegistry::add(kFaceServiceClassName, ModuleCarrierClass{[&] { return modules; }});
    EXPECT_EQ(BioAuthFacade::getBioMetaInfo(), u"3.46.0:0,2;IABAAAAAAIA=;1.2.16.230625103957"_s);

    modules = {{2, 1}, {13, 2}, {23, 2}, {27, 2}, {3, 1},  {15, 1}, {17, 1}, {1, 1},
               {4, 1}, {8, 1},  {12, 2}, {12, 1}, {14, 1}, {16, 1}, {22, 2}, {26, 2}};
    NVXDeviceInfo::getInstance().setLanguageCode(12);
    EXPECT_EQ(NVXAuthEngine::getBioMetaInfo(), "3.46.0:0,74;JJBBACRJIICQCQA=;1.2.16.230625103957");

    modules = {{1, 8}};
    EXPECT_THROW(NVXAuthEngine::getBioMetaInfo(), NamedError);
    ClassRegistry::remove(kFaceServiceClassName);
}

} // namespace
} // namespace kestova
