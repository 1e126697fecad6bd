#include "platform/devices/position.h"
#include "web/user_agent.h"
#include "web/web_test.h"

#include <QBuffer>
#include <QNmeaPositionInfoSource>

namespace kestova::test {
namespace {

/// A receiver that reports 22°18' N, 114°10' E.
QGeoPositionInfoSource* makeReceiver(QObject* parent) {
    auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
    auto* sentences = new QBuffer(source);
    sentences->setData("$GPRMC,120000,A,2218.000,N,11410.000,E,0.0,0.0,010120,,*10\r\n");
    source->setDevice(sentences);
    return source;
}

struct FixedGeocoder : Geocoder {
    void reverseGeocode(Coordinate coordinate, const QString& language,
                        Completion completion) override {
        EXPECT_NEAR(coordinate.latitude, 22.3, 1e-6);
        EXPECT_EQ(language, u"en"_s);
        completion(places);
        completion({{u"Late"_s, u"XX"_s}});
    }

    std::vector<Placemark> places;
};

using Location = WebTest;

TEST_F(Location, GivesTheCountryOfTheFirstPlace) {
    const auto geocoder = std::make_shared<FixedGeocoder>();
    setGeocoder(geocoder);
    replacePositionSource(makeReceiver);
    const WebPage page = open();
    constexpr char kNotFound[] = R"({"error": 1, "country": ""})";

    const std::vector<std::pair<std::vector<Placemark>, const char*>> cases{
        {{{u"Shenzhen"_s, u"CN"_s}, {u"Oslo"_s, u"NO"_s}}, R"({"error": 0, "country": "CN"})"},
        {{{u"Hong Kong S.A.R"_s, u"CN"_s}}, R"({"error": 0, "country": "HK"})"},
        {{{u"At sea"_s, {}}}, kNotFound},
        {{}, kNotFound}};
    for (const auto& [places, reply] : cases) {
        geocoder->places = places;
        EXPECT_EQ(page.call(u"getCurrentLocation"_s), json(reply));
    }

    setGeocoder(nullptr);
    EXPECT_EQ(page.call(u"getCurrentLocation"_s), json(kNotFound));
    replacePositionSource([](QObject*) { return nullptr; });
    EXPECT_EQ(page.call(u"getCurrentLocation"_s), json(kNotFound));
    replacePositionSource({});
}

using UserAgent = WebTest;

TEST_F(UserAgent, NamesTheHostAndTheContainerToTheServer) {
    open();
    EXPECT_THAT(gateway.requests("/site/one.html").at(0).header("User-Agent").value(),
                testing::MatchesRegex("tests/1.0 Mozilla/5.0 .* Mobile/13C75 AppContainer/"));
}

TEST_F(UserAgent, IsMadeUpWhenTheEngineHasNone) {
    EXPECT_EQ(KSVUserAgent::compose({.appName = u"App"_s,
                                     .appVersion = u"2.1"_s,
                                     .deviceModel = u"iPad Simulator"_s,
                                     .systemVersion = u"15.4"_s,
                                     .systemDescription = u"Version 15.4 (Build 19E2)"_s,
                                     .webEngineVersion = u"8613.1.17.0.8"_s}),
              u"App/2.1 Mozilla/5.0 (iPad; CPU iPhone OS 15_4 like Mac OS X) "
              "AppleWebKit/613.1.17 (KHTML, like Gecko) Mobile/19E2"_s);
}

} // namespace
} // namespace kestova::test
