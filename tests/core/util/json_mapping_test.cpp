#include "core/util/json_mapping.h"

#include <gtest/gtest.h>

namespace kestova {
namespace {

struct Limit {
    int count = 3;
    double ratio = 0.5;

    static constexpr auto fields() {
        return std::tuple{field("count", &Limit::count), field("ratio", &Limit::ratio)};
    }
};

struct Settings {
    std::optional<QString> name;
    qint64 size = 7;
    bool isOn = false;
    Limit limit;
    std::optional<Limit> absent;
    std::optional<Limit> created;
    QVariantMap kept;
    QVariantMap taken;
    std::vector<Limit> list;

    static constexpr auto fields() {
        return std::tuple{
            field("name", &Settings::name),     field("size", &Settings::size),
            field("on", &Settings::isOn),       field("limit", &Settings::limit),
            field("absent", &Settings::absent), wholeField("created", &Settings::created),
            field("kept", &Settings::kept),     wholeField("taken", &Settings::taken),
            field("list", &Settings::list)};
    }
};

TEST(JsonMapping, CoercesValuesAndFillsNestedRecordsOverTheirDefaults) {
    const auto settings = NVXLoadFromJSON<Settings>(
        uR"({
        " name ": 0.123456789, "size": "12px", "on": 1, "unknown": 1,
        "limit": {"count": 9}, "absent": {"count": 9}, "created": "{\"ratio\": 2}",
        "kept": {"a": 1}, "taken": {"a": 1}, "list": [{"count": 1}, "text", null]})"_s);

    EXPECT_EQ(classObjectToJSONWithTolerateNilChoice(*settings, true),
              uR"({"created":{"count":3,"ratio":2},"kept":{},"limit":{"count":9,"ratio":0.5},)"
              R"("list":[{"count":1,"ratio":0.5}],"name":"0.123456789","on":true,"size":12,)"
              R"("taken":{"a":1}})"_s);
}

TEST(JsonMapping, LeavesFieldsAloneForWhatTheyCannotTake) {
    for (const char* json : {R"({"name": [], "size": null, "on": {}, "limit": [1], "list": 2})",
                             R"({"created": "torn {", "taken": "text"})", "[1]", "{\"size\":"}) {
        EXPECT_EQ(NVXToDict(*NVXLoadFromJSON<Settings>(json), true), NVXToDict(Settings(), true));
    }
    EXPECT_FALSE(NVXLoadFromJSON<Settings>(std::nullopt));
}

/// Takes only the JSON type of each field, but its `limit` converts as any other record does.
struct Exact {
    std::optional<QString> name;
    int count = 3;
    bool isOn = false;
    Limit limit;

    static constexpr JsonTypes kJsonTypes = JsonTypes::Exact;
    static constexpr auto fields() {
        return std::tuple{field("name", &Exact::name), field("count", &Exact::count),
                          field("on", &Exact::isOn), field("limit", &Exact::limit)};
    }
};

struct HoldsExact {
    std::optional<QString> name;
    Exact exact;

    static constexpr auto fields() {
        return std::tuple{field("name", &HoldsExact::name), field("exact", &HoldsExact::exact)};
    }
};

TEST(JsonMapping, EachRecordKeepsItsOwnRuleForValuesOfAnotherType) {
    const auto converted = NVXLoadFromJSON<HoldsExact>(
        uR"({"name": 12345678901234567, "exact":
        {"name": 12, "count": "9", "on": "yes", "limit": {"count": "9", "ratio": "0.25"}}})"_s);
    EXPECT_EQ(classObjectToJSONWithTolerateNilChoice(*converted, true),
              uR"({"exact":{"count":3,"limit":{"count":9,"ratio":0.25},"on":false},)"
              R"("name":"12345678901234567"})"_s);

    const auto exact =
        NVXLoadFromJSON<Exact>(uR"({"name": "n", "count": 9.0, "on": true, "limit": {}})"_s);
    EXPECT_EQ(classObjectToJSONWithTolerateNilChoice(*exact, true),
              uR"({"count":9,"limit":{"count":3,"ratio":0.5},"name":"n","on":true})"_s);
}

TEST(JsonMapping, StrictOutputNamesTheFirstAbsentField) {
    EXPECT_FALSE(NVXToJSON(Settings()));
    try {
        NVXToDict(Settings());
        ADD_FAILURE() << "nothing was thrown";
    } catch (const NamedError& error) {
        EXPECT_EQ(error.name(), "invalid property");
        EXPECT_STREQ(error.what(), "property:name");
    }
}

} // namespace
} // namespace kestova
