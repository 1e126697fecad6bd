/*
 * Initializes GoogleMock first, which takes its own flags out of `argc` and `argv`, then creates
 * the application and runs the tests.
 */
#include "support/test_application.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const kestova::test::TestApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
