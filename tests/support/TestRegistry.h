#pragma once

// The tests of one folder share an executable, so that each is not compiled, moc'ed and
// linked on its own; each still runs alone, in a process of its own:
//     <executable> <TestClass> [Qt Test arguments]
// Included before anything else in every such test file: Qt Test's main macros then register
// their class instead of defining main().

#include <QCoreApplication>
#include <QtTest/QTest>

#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#define KIV_TEST_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#define KIV_TEST_APPLICATION QGuiApplication
#else
#define KIV_TEST_APPLICATION QCoreApplication
#endif

namespace kiv::test {

struct RegisteredTest {
    const char *name;
    // The application the test runs in, as Qt Test's macro would make it; none when null.
    QCoreApplication *(*makeApplication)(int &argc, char **argv);
    void (*initMain)();
    int (*run)(int argc, char **argv);
};

bool registerTest(const RegisteredTest &test);

template<typename Application>
QCoreApplication *makeApplication(int &argc, char **argv)
{
    return new Application(argc, argv);
}

}  // namespace kiv::test

#define KIV_REGISTER_TEST(TestObject, makeApplication)                                           \
    [[maybe_unused]] static const bool kivRegistered##TestObject = ::kiv::test::registerTest(   \
        {#TestObject, makeApplication,                                                           \
         [] { QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); },              \
         [](int argc, char **argv) {                                                             \
             TestObject tc;                                                                      \
             QTEST_SET_MAIN_SOURCE_PATH                                                          \
             return QTest::qExec(&tc, argc, argv);                                               \
         }});

#undef QTEST_MAIN
#undef QTEST_GUILESS_MAIN
#undef QTEST_APPLESS_MAIN
#define QTEST_MAIN(TestObject)                                                                   \
    KIV_REGISTER_TEST(TestObject, ::kiv::test::makeApplication<KIV_TEST_APPLICATION>)
#define QTEST_GUILESS_MAIN(TestObject)                                                           \
    KIV_REGISTER_TEST(TestObject, ::kiv::test::makeApplication<QCoreApplication>)
#define QTEST_APPLESS_MAIN(TestObject) KIV_REGISTER_TEST(TestObject, nullptr)
