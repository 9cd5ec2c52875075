// main() of an executable that holds several test classes: runs the one named first.

#include "TestRegistry.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace kiv::test {
namespace {

std::vector<RegisteredTest> &registeredTests()
{
    static std::vector<RegisteredTest> tests;
    return tests;
}

const RegisteredTest *testNamed(const char *name)
{
    for (const RegisteredTest &test : registeredTests()) {
        if (std::strcmp(test.name, name) == 0)
            return &test;
    }
    return nullptr;
}

}  // namespace

bool registerTest(const RegisteredTest &test)
{
    registeredTests().push_back(test);
    return true;
}

}  // namespace kiv::test

int main(int argc, char *argv[])
{
    using namespace kiv::test;
    const RegisteredTest *test = argc > 1 ? testNamed(argv[1]) : nullptr;
    if (!test) {
        std::fprintf(stderr, "usage: %s <test> [Qt Test arguments]\ntests:\n", argv[0]);
        for (const RegisteredTest &each : registeredTests())
            std::fprintf(stderr, "  %s\n", each.name);
        return 2;
    }

    // Qt Test sees the executable and the arguments after the test's name.
    std::vector<char *> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    int count = int(arguments.size());
    arguments.push_back(nullptr);

    test->initMain();
    std::unique_ptr<QCoreApplication> application;
    if (test->makeApplication) {
        application.reset(test->makeApplication(count, arguments.data()));
        application->setAttribute(Qt::AA_Use96Dpi, true);
        // Settings and test-mode standard paths stay apart per test, as they were when each
        // test had an executable of its own.
        QCoreApplication::setApplicationName(QString::fromUtf8(test->name));
    }
    return test->run(count, arguments.data());
}
