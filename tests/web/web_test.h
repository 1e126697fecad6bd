#pragma once

#include "kestova/web.h"
#include "platform/runtime/literals.h"
#include "support/screen.h"
#include "support/sessions/test_gateway.h"
#include "support/sessions/web_page.h"
#include "support/wait.h"
#include "web/web_service.h"

#include <gtest/gtest.h>

namespace kestova::test {

/// A screen, and a server with the blank pages /site/one.html and /site/two.html.
class WebTest : public testing::Test {
protected:
    static constexpr char kBlankPage[] = "<!doctype html><meta charset=utf-8><body>";

    WebTest() {
        gateway.serveFile("/site/one.html", kBlankPage);
        gateway.serveFile("/site/two.html", kBlankPage);
    }

    ~WebTest() override { KSVWebService::sharedInstance()->cleanup(); }

    WebPage open(const std::string& path = "/site/one.html", const QVariantMap& config = {}) {
        return WebPage::open(screen, gateway.address(path), config);
    }

    std::size_t depth() const { return screen.navigation()->viewControllers().size(); }

    TestGateway gateway;
    Screen screen;
};

} // namespace kestova::test
