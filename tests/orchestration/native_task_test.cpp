#include "orchestration/flow_test.h"

namespace kestova::test {
namespace {

using testing::ElementsAre;
using NativeTask = FlowTest;

TEST_F(NativeTask, FollowsTheRuleOfEachResult) {
    constexpr int kFirstRule = 20;
    const char* const outcomes[] = {"next", "fail", "back", "error"};
    const auto outcomeTaken = [&](nlohmann::json config) {
        // Each outcome leads to a cancel step of its own, which tells the gateway its index.
        for (int rule = 0; const char* outcome : outcomes) {
            const int index = kFirstRule + rule++;
            taskAt(config, Step::Face)["navigateConfig"][outcome]["index"] = index;
            config["tasks"] += {{"type", "serverTask"}, {"name", "cancel"}, {"index", index}};
        }
        const std::size_t before = requestedSteps().size();
        flow.start(config);
        EXPECT_TRUE(flow.waitForAnswer().startsWith("interrupted"_L1));
        int last = 0;
        EXPECT_TRUE(waitUntil([&] {
            const auto steps = requestedSteps();
            return steps.size() > before && (last = static_cast<int>(steps.back())) >= kFirstRule;
        }));
        return QString::fromLatin1(outcomes[std::max(last - kFirstRule, 0)]);
    };
    const auto delegated = flow.flows.issue(FlowKind::Face);
    auto direct = delegated;
    taskAt(direct, Step::Face)["inputParams"].erase("validateDelegate");

    EXPECT_EQ(outcomeTaken(direct), u"next"_s);
    flow.gateway.identity.queueVerdict(gateway::Verdict::fail());
    EXPECT_EQ(outcomeTaken(direct), u"fail"_s);

    failNextCalls(1);
    EXPECT_EQ(outcomeTaken(delegated), u"fail"_s) << "a validation that does not get through";
    auto withoutSession = delegated;
    withoutSession["factorContext"].erase("faceId");
    EXPECT_EQ(outcomeTaken(withoutSession), u"fail"_s) << "a failure before any validation";

    auto withoutInput = delegated;
    taskAt(withoutInput, Step::Face)["inputParams"].erase("qidInitResp");
    EXPECT_EQ(outcomeTaken(withoutInput), u"error"_s);
    EXPECT_EQ(flow.waitForAnswer(), u"interrupted K7018"_s);

    endCapturesWith(NVXResultType{202});
    EXPECT_EQ(outcomeTaken(delegated), u"back"_s);
}

TEST_F(NativeTask, ARuleThatLeadsBackToAFailingTaskDoesNotHoldTheRunForever) {
    // Every outcome that is not configured leads to index 0, which is this task itself.
    for (const char* inputs :
         {"{}", R"({"qidId": {"value": "absent"}, "qidInitResp": {"value": "absent"}})"}) {
        auto config = flow.flows.issue(FlowKind::Face);
        config["clientStartIndex"] = 0;
        config["tasks"] = nlohmann::json::array(
            {{{"type", "nativeTask"}, {"inputParams", nlohmann::json::parse(inputs)}}});
        flow.start(config);
        EXPECT_EQ(flow.waitForAnswer(), u"interrupted K7029"_s) << inputs;
        EXPECT_TRUE(flow.isIdle()) << inputs;
    }
}

TEST_F(NativeTask, GoesWhereTheReplyToItsValidationSays) {
    flow.gateway.identity.queueVerdict(gateway::Verdict::fail());
    flow.start(FlowKind::Face);
    EXPECT_EQ(flow.waitForAnswer(), u"completed K9004"_s);
    EXPECT_THAT(requestedSteps(), ElementsAre(Step::ValidateFace, Step::Finalize, Step::Finalize));

    scriptNextReply(R"({"nextIndex": 99, "response": [{"retCode": "SYSTEM_ERROR"}]})");
    flow.start(FlowKind::Face);
    EXPECT_EQ(flow.waitForAnswer(), u"interrupted K7029"_s);
    EXPECT_EQ(flow.records.named(u"kprodResult"_s).back().details[u"prodRetCode"_s], u"2006"_s);
}

TEST_F(NativeTask, CopesWithRepliesThatHaveNoEntries) {
    scriptNextReply(R"({"nextIndex": 11, "response": []})");
    scriptNextReply(R"({"nextIndex": 11})");
    scriptNextReply(R"({"response": []})");
    flow.start(FlowKind::Face);
    EXPECT_EQ(flow.waitForAnswer(), u"interrupted K7035"_s);
}

TEST_F(NativeTask, EndsTheRunWhenTheUserGivesUpAServerStep) {
    flow.gateway.injectFault(gateway::kNext, {});
    failNextCalls(1);
    flow.start(FlowKind::Face);
    ASSERT_TRUE(flow.screen.press(u"Quit"_s));
    EXPECT_EQ(flow.waitForAnswer(), u"interrupted K7035"_s);
    EXPECT_TRUE(flow.isIdle());
}

TEST_F(NativeTask, WithTheDefaultExitEndsTheRunByItsOwnResult) {
    auto config = flow.flows.issue(FlowKind::Face);
    auto& inputs = taskAt(config, Step::Face)["inputParams"];
    inputs.erase("validateDelegate");
    inputs["useDefaultExit"]["value"] = true;

    flow.start(config);
    EXPECT_EQ(flow.waitForAnswer(), u"completed K9003"_s);
    flow.gateway.identity.queueVerdict(gateway::Verdict::fail());
    flow.start(config);
    EXPECT_EQ(flow.waitForAnswer(), u"completed K9004"_s);
    endCapturesWith(NVXResultType{202});
    flow.start(config);
    EXPECT_TRUE(flow.waitForAnswer().startsWith("interrupted"_L1));
    EXPECT_TRUE(flow.nextRequests().empty());
}

TEST_F(NativeTask, HandsOnTheOutputsThatItsRulesNameByTheirValue) {
    auto config = flow.flows.issue(FlowKind::Face);
    config["globalOutputParams"] = R"({"one": {"value": "score", "pipeType": "argument"},
                                       "two": {"value": "grade", "pipeType": "argument"}})"_json;
    auto& task = taskAt(config, Step::Face);
    task["inputParams"].erase("validateDelegate");
    task["navigateConfig"]["next"]["outputParams"] =
        R"({"two": {"value": "absent", "pipeType": "both"}})"_json;
    gateway::Verdict verdict = gateway::Verdict::pass();
    verdict.extParams = {{"score", "9"}, {"grade", "A"}};
    flow.gateway.identity.queueVerdict(verdict);

    flow.start(config);
    EXPECT_TRUE(flow.waitForAnswer().startsWith("completed"_L1));
    EXPECT_EQ(flow.nextRequests().at(0)[u"params"_s], json(R"({"score": "9"})"));
}

} // namespace
} // namespace kestova::test
