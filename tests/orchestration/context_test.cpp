#include "orchestration/flow/context.h"

#include "orchestration/flow/foundation.h"
#include "platform/runtime/literals.h"
#include "support/sessions/web_page.h"

#include <gtest/gtest.h>

namespace kestova::test {
namespace {

KSVTesselContext contextWith(const QVariantMap& factor = {}, const QVariantMap& host = {}) {
    return {{}, factor, host, {}, {}};
}

TEST(Context, LooksAtTheHostTheServerTheRunAndTheFactorInTurn) {
    auto context = contextWith(json(R"({"a": 4, "b": 4, "c": 4, "d": 4})").toMap(), {{u"a"_s, 1}});
    for (const QString& key : {u"a"_s, u"b"_s, u"c"_s}) {
        context.addWithKey(key, 3, kKSVPipeTypeContextKey);
    }
    context.addServerOutputs({{u"a"_s, 2}, {u"b"_s, 2}});
    for (int store = 1; store <= 4; ++store) {
        EXPECT_EQ(context.queryWithKey(QChar(u'a' + store - 1)), store);
    }

    context.deleteWithKey(u"a"_s);
    context.deleteWithKey(u"c"_s);
    EXPECT_EQ(context.queryWithKey(u"a"_s), 2);
    EXPECT_EQ(context.queryWithKey(u"c"_s), QVariant());

    context.clear();
    context.addWithKey(u"b"_s, 1, kKSVPipeTypeContextKey);
    EXPECT_EQ(context.queryWithKey(u"b"_s), QVariant());
}

TEST(Context, SendsTheArgumentsOfTheTasksSinceThePreviousRequest) {
    auto context = contextWith();
    const auto runTask = [&](int index) {
        context.setCurrentTaskIndex(index);
        context.addWithKey(QString::number(index), true, kKSVPipeTypeBothKey);
    };
    runTask(0);
    runTask(1);
    runTask(2);
    EXPECT_EQ(context.getArguments().keys(), QStringList({u"1"_s, u"2"_s}));
    runTask(3);
    EXPECT_EQ(context.getArguments().keys(), QStringList{u"3"_s});
    EXPECT_EQ(context.getArguments().keys(), QStringList{u"3"_s});
    runTask(1);
    EXPECT_EQ(context.getArguments().keys(), QStringList{u"1"_s});
}

TEST(Context, MakesTheResponseFromTheStatusTheCodeAndTheTrail) {
    const struct {
        QLatin1StringView product;
        const char* outputs;
        QVariant code;
        QString subCode;
    } cases[] = {
        {kEkycProduct, "{}", 1003, u"K2"_s},
        {kEkycProduct, R"({"code": 1000})", 1000, u"K2"_s},
        {kEkycProduct, R"({"code": 1000, "EKYC_STATUS": "Failure"})", 2006, u"K2"_s},
        {kEkycProduct, R"({"code": 1000, "EKYC_STATUS": "Odd"})", 1003, u"K2"_s},
        {kEkycProduct, R"({"code": 2007})", 2006, u"K2"_s},
        {kEkycProduct, R"({"code": 1001})", {}, u"K2"_s},
        {kLinkupProduct, R"({"EKYC_STATUS": "Success"})", 1000, u"K9003"_s},
        {kLinkupProduct, R"({"code": "2006"})", 2006, u"K9004"_s},
        {kLinkupProduct, R"({"EKYC_STATUS": "Pending"})", 3000, u"K2"_s},
    };
    for (const auto& each : cases) {
        auto context = contextWith();
        context.addWithKey({}, QString(each.product), kKSVProductTypeKey);
        context.addKcodeWithName(u"one"_s, u"K1"_s);
        context.addWithKey({}, u"K2"_s, kKSVPipeTypeVStackKey);
        context.addServerOutputs(json(each.outputs).toMap());

        const QVariantMap response = context.getResponse().toDict();
        EXPECT_EQ(response[u"code"_s], each.code) << each.outputs;
        EXPECT_EQ(response[u"subCode"_s], each.subCode) << each.outputs;
        EXPECT_EQ(response[u"result"_s], uR"([{"one":"K1"},{"":"K2"}])"_s);
    }
}

TEST(Context, TakesFromAReplyWhatItHas) {
    auto context = contextWith();
    context.addKcodeWithName(u"one"_s, u"K1"_s);
    const auto apply = [&](const char* text) {
        KSVNextResponse reply;
        reply.fromDict(json(text).toMap());
        KSVTesselFoundation::preprocessNextResponse(reply, context);
    };

    apply(R"({"versionToken": "v", "response": [{"outParams": {"a": 1}}, 7, {},
                                                {"outParams": {"a": 2}}]})");
    EXPECT_EQ(context.queryWithKey(u"a"_s), 2);
    EXPECT_EQ(context.vStack().size(), 1);

    apply(R"({"vStack": []})");
    EXPECT_EQ(context.queryWithKey(kKSVVersionTokenKey), QString());
    EXPECT_TRUE(context.vStack().isEmpty());
}

} // namespace
} // namespace kestova::test
