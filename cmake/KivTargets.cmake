# Project-wide settings of our own targets: warnings, precompiled headers and unity builds of
# the client's libraries.

option(KIV_PRECOMPILED_HEADERS
       "Precompile the Qt, QCoro, nlohmann::json and Qt Test headers once for all targets" ON)
# A batch fails when two files of one library share a file-local name; batches shift as files
# are added, so every library also gets a test that finds such names in any pair of its files.
option(KIV_UNITY_BUILD "Compile the sources of each library in batches (unity build)" ON)
set(KIV_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch of a library")
# A test file is mostly Qt Test and fixture code the files of its folder share, and each batch
# loads the precompiled header once: larger batches cost less.
set(KIV_TEST_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch of a test executable")
find_program(KIV_CTAGS NAMES ctags-universal universal-ctags ctags)
if(KIV_CTAGS)
    execute_process(COMMAND "${KIV_CTAGS}" --version OUTPUT_VARIABLE ctags_version ERROR_QUIET)
    if(NOT ctags_version MATCHES "Universal Ctags")
        set(KIV_CTAGS "")
    endif()
endif()
find_package(Python3 COMPONENTS Interpreter)
# The tests of one folder are linked into one executable (`tests_<folder>`), each still run by
# CTest alone, in a process of its own: a compile, a moc pass and a link per test made most of
# the build's cost. Qt Test's main macros register the class instead (tests/support).
option(KIV_TEST_BUNDLES "Link the tests of each folder into one executable" ON)

# lld (or else gold) links the same objects several times faster than GNU ld.
option(KIV_FAST_LINKER "Link with lld, or gold, when the compiler can use it" ON)
if(KIV_FAST_LINKER)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld KIV_LINKER_LLD)
    if(KIV_LINKER_LLD)
        add_link_options(-fuse-ld=lld)
        # Static initialisers side by side, as GNU ld lays them out: start-up then touches a few
        # pages of the program instead of one in every library's stretch of it.
        add_link_options(LINKER:-z,keep-text-section-prefix)
    else()
        check_linker_flag(CXX -fuse-ld=gold KIV_LINKER_GOLD)
        if(KIV_LINKER_GOLD)
            add_link_options(-fuse-ld=gold)
        endif()
    endif()
endif()

# moc follows every include of the file it reads, down through the toolkit and the standard
# library, only to learn macros our headers never use from them; each run then takes seconds.
# A wrapper hands moc the project's own include folders only. The generated code is the same.
option(KIV_MOC_OWN_INCLUDES "Run moc with the project's own include folders only" ON)
if(KIV_MOC_OWN_INCLUDES)
    get_target_property(KIV_MOC_EXECUTABLE Qt6::moc LOCATION)
    configure_file("${CMAKE_CURRENT_LIST_DIR}/moc-own-includes.sh.in"
                   "${CMAKE_BINARY_DIR}/moc-own-includes.sh" @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

# The headers nearly every file includes, by level. Each level's set is compiled once, in a
# target of its own, and reused by every target of that level (see kiv_target_defaults).
set(KIV_PCH_HEADERS_base
    <QByteArray> <QDateTime> <QHash> <QList> <QMap> <QObject> <QPointer> <QString>
    <QStringList> <QTimer> <QUrl> <QVariant> <nlohmann/json.hpp>
    <algorithm> <functional> <map> <memory> <optional> <utility> <vector>)
set(KIV_PCH_HEADERS_core ${KIV_PCH_HEADERS_base} <QCoroTask> <coroutine>)
set(KIV_PCH_HEADERS_widgets ${KIV_PCH_HEADERS_core}
    <QApplication> <QColor> <QEvent> <QFrame> <QHBoxLayout> <QLabel> <QMouseEvent> <QPainter>
    <QPainterPath> <QPushButton> <QToolButton> <QVBoxLayout> <QVariantAnimation> <QWidget>)
set(KIV_PCH_TEST_HEADERS <QSignalSpy> <QTest>)
if(KIV_TEST_BUNDLES)
    list(APPEND KIV_PCH_TEST_HEADERS "${PROJECT_SOURCE_DIR}/tests/support/TestRegistry.h")
endif()
set(KIV_PCH_LINKS_base Qt6::Core Qt6::Network nlohmann_json::nlohmann_json)
set(KIV_PCH_LINKS_core ${KIV_PCH_LINKS_base} QCoro6::Core)
set(KIV_PCH_LINKS_widgets ${KIV_PCH_LINKS_core} Qt6::Gui Qt6::Widgets)

function(_kiv_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    target_compile_definitions(${target} PRIVATE QT_USE_QSTRINGBUILDER)
endfunction()

# Every target that target links, directly or through others (generator expressions dropped).
function(_kiv_link_closure target out)
    set(seen)
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(type ${current} TYPE)
        set(links)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${current} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND links ${interface})
        endif()
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(NOT link MATCHES "[$<>]")
                list(APPEND queue ${link})
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Qt Test defines the test's build and source folders, which differ per folder and would make
# one shared precompiled header unusable (GCC refuses it when a macro it tested differs). No
# test looks its data up by them.
function(_kiv_drop_test_folders target)
    target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

# The target that compiles the precompiled headers of one level, made on first use.
function(_kiv_pch_owner level test out)
    set(owner kiv_pch_${level})
    if(test)
        string(APPEND owner _test)
    endif()
    if(NOT TARGET ${owner})
        set(source "${CMAKE_BINARY_DIR}/pch/${owner}.cpp")
        if(NOT EXISTS "${source}")
            file(WRITE "${source}" "// Compiles the precompiled headers; nothing of its own.\n")
        endif()
        add_library(${owner} STATIC "${source}")
        _kiv_warnings(${owner})
        target_link_libraries(${owner} PRIVATE ${KIV_PCH_LINKS_${level}})
        set(headers ${KIV_PCH_HEADERS_${level}})
        if(test)
            target_link_libraries(${owner} PRIVATE Qt6::Test)
            _kiv_drop_test_folders(${owner})
            list(APPEND headers ${KIV_PCH_TEST_HEADERS})
        endif()
        target_precompile_headers(${owner} PRIVATE ${headers})
        set_target_properties(${owner} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
    endif()
    set(${out} ${owner} PARENT_SCOPE)
endfunction()

# Runs once every target's links are known (deferred to the end of the configuration): picks
# the precompiled headers of the highest level the target links.
function(_kiv_use_precompiled_headers target)
    _kiv_link_closure(${target} closure)
    if("Qt6::Widgets" IN_LIST closure)
        set(level widgets)
    elseif("QCoro6::Core" IN_LIST closure)
        set(level core)
    elseif("Qt6::Core" IN_LIST closure)
        set(level base)
    else()
        return()
    endif()
    set(test OFF)
    if("Qt6::Test" IN_LIST closure)
        set(test ON)
    endif()
    _kiv_pch_owner(${level} ${test} owner)
    if(test)
        _kiv_drop_test_folders(${target})
        # A test includes its own moc output, so the generated moc unit is empty: loading the
        # precompiled header would be its whole cost.
        get_target_property(binary_dir ${target} BINARY_DIR)
        set_source_files_properties("${binary_dir}/${target}_autogen/mocs_compilation.cpp"
            TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# Project-wide compile options for our own targets; every target of the project calls it.
function(kiv_target_defaults target)
    _kiv_warnings(${target})
    if(KIV_MOC_OWN_INCLUDES)
        set_target_properties(${target} PROPERTIES
            AUTOMOC_EXECUTABLE "${CMAKE_BINARY_DIR}/moc-own-includes.sh")
    endif()
    if(KIV_PRECOMPILED_HEADERS)
        # A deferred call's arguments are read when it runs, so the name is spliced in now.
        cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
                       CALL _kiv_use_precompiled_headers [[${target}]])")
    endif()
endfunction()

# The client's program (and the start-up benchmark, which must match it) is linked by GNU ld
# with its relative relocations packed (DT_RELR, glibc 2.36 and later): the loader then reads a
# few kilobytes of them at start instead of some 190. lld 14 packs them in a form glibc refuses.
# Only optimised builds measure the start: the test build (no build type) and Debug builds link
# both with lld like every other target, several times faster.
function(kiv_pack_relocations target)
    if(NOT CMAKE_BUILD_TYPE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
        return()
    endif()
    include(CheckLinkerFlag)
    set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=bfd)
    check_linker_flag(CXX LINKER:-z,pack-relative-relocs KIV_LINKER_PACKS_RELOCATIONS)
    if(NOT KIV_LINKER_PACKS_RELOCATIONS)
        return()
    endif()
    get_target_property(options ${target} LINK_OPTIONS)
    if(NOT options)
        set(options "")
    endif()
    # GNU ld keeps the text section prefixes by itself.
    list(REMOVE_ITEM options -fuse-ld=lld -fuse-ld=gold LINKER:-z,keep-text-section-prefix)
    list(APPEND options -fuse-ld=bfd LINKER:-z,pack-relative-relocs)
    set_target_properties(${target} PROPERTIES LINK_OPTIONS "${options}")
endfunction()

# The loader looks each symbol up in the program's libraries in the order it names them, and
# every library the program loads (Qt's own among them) has its references bound that way: most
# of them name Qt Core, the C++ and C libraries, Qt Gui and Qt Widgets, which the link otherwise
# names after the client's other libraries (fontconfig, simdjson, QCoro, qtkeychain). Named
# first, the loader's part of the start takes some 3 million instructions less (25 to 22). A
# symbol several libraries define (an inline function of the C++ library that more than one
# instantiates) may then bind to another copy of the same code. Optimised builds only, as above.
function(kiv_order_libraries_for_loader target)
    if(NOT CMAKE_BUILD_TYPE OR CMAKE_BUILD_TYPE STREQUAL "Debug" OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
        return()
    endif()
    # Named ahead of everything the link names, so they lead the program's list.
    target_link_options(${target} PRIVATE
        "LINKER:--push-state,--no-as-needed" "$<TARGET_LINKER_FILE:Qt6::Core>" -l:libstdc++.so.6
        -l:libm.so.6 -l:libc.so.6 "$<TARGET_LINKER_FILE:Qt6::Gui>"
        "$<TARGET_LINKER_FILE:Qt6::Widgets>" "LINKER:--pop-state")
endfunction()

# Compiles a library's sources in batches of KIV_UNITY_BATCH_SIZE, so that the headers they
# share are read once a batch. Within one folder, names local to a file (anonymous namespace,
# static) must then differ from those of its neighbours.
# An optional third argument is the batch size (default KIV_UNITY_BATCH_SIZE).
function(_kiv_unity_build target dirs)
    set(batch ${KIV_UNITY_BATCH_SIZE})
    if(ARGC GREATER 2)
        set(batch ${ARGV2})
    endif()
    if(KIV_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
        # GCC takes the .cpp files a unity source includes for headers and then warns about
        # file-local types in coroutine frames, which is harmless in a source file.
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
    list(JOIN dirs "," folders)
    set_property(GLOBAL APPEND PROPERTY KIV_UNITY_LIBRARIES "${target}=${folders}")
endfunction()

# One test over every library (a single interpreter start), registered once all are known.
function(_kiv_unity_names_test)
    get_property(libraries GLOBAL PROPERTY KIV_UNITY_LIBRARIES)
    if(KIV_CTAGS AND Python3_Interpreter_FOUND AND libraries)
        add_test(NAME UnityNames
                 COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/cmake/check-unity-names.py"
                         "${KIV_CTAGS}" ${libraries})
        set_tests_properties(UnityNames PROPERTIES LABELS build TIMEOUT 300)
    endif()
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _kiv_unity_names_test)

# Links alone would let a header-only include from a higher layer through: the build fails
# instead when a file of the layer includes one under a refused folder (relative to src/).
function(_kiv_refuse_includes target sources refused)
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_layer_sources.txt")
    list(JOIN sources "\n" lines)
    file(WRITE "${list_file}.new" "${lines}\n")
    file(COPY_FILE "${list_file}.new" "${list_file}" ONLY_IF_DIFFERENT)
    set(script "${PROJECT_SOURCE_DIR}/cmake/check-layer-includes.cmake")
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_layer_includes.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND "${CMAKE_COMMAND}" "-DSOURCES_FILE=${list_file}" "-DREFUSED=${refused}"
                "-DLAYER=${target}" "-DSTAMP=${stamp}" -P "${script}"
        DEPENDS ${sources} "${list_file}" "${script}"
        COMMENT "Checking the includes of ${target} against its layer" VERBATIM)
    add_custom_target(${target}_layer_includes DEPENDS "${stamp}")
    add_dependencies(${target} ${target}_layer_includes)
endfunction()

# kiv_add_layer(<target> DIRS <dir>... [TREES <dir>...] [LINKS <lib>...] [REFUSES <dir>...])
# A static library made of every .cpp/.h directly inside the given folders (relative
# to src/), and of every one anywhere below a TREES folder (a presentation folder with a
# folder per page). Folders are the unit of layering: a file's folder decides its library.
# REFUSES names folders (relative to src/) whose files the layer's files may not include.
function(kiv_add_layer target)
    cmake_parse_arguments(ARG "" "" "DIRS;TREES;LINKS;RESOURCES;REFUSES" ${ARGN})
    set(sources)
    set(folders)
    foreach(dir IN LISTS ARG_DIRS)
        list(APPEND folders "${PROJECT_SOURCE_DIR}/src/${dir}")
        file(GLOB found CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp"
             "${PROJECT_SOURCE_DIR}/src/${dir}/*.h")
        list(APPEND sources ${found})
    endforeach()
    foreach(dir IN LISTS ARG_TREES)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp"
             "${PROJECT_SOURCE_DIR}/src/${dir}/*.h")
        list(APPEND sources ${found})
        foreach(file IN LISTS found)
            get_filename_component(folder "${file}" DIRECTORY)
            list(APPEND folders "${folder}")
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES folders)
    list(APPEND sources ${ARG_RESOURCES})
    if(sources)
        add_library(${target} STATIC ${sources})
        kiv_target_defaults(${target})
        _kiv_unity_build(${target} "${folders}")
        target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${target} PUBLIC ${ARG_LINKS})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${target} INTERFACE ${ARG_LINKS})
    endif()
    list(FILTER sources EXCLUDE REGEX "\\.qrc$")
    if(ARG_REFUSES AND sources)
        _kiv_refuse_includes(${target} "${sources}" "${ARG_REFUSES}")
    endif()
endfunction()


# What CTest runs, and nothing else (no benchmarks, no stand-in program): the test command builds
# this target; a build without targets still builds everything.
add_custom_target(kiv_tests)

# kiv_test_needs(<target>...): targets a test registered outside kiv_add_test runs.
function(kiv_test_needs)
    add_dependencies(kiv_tests ${ARGN})
endfunction()

# main() of every test executable: picks the test named by its first argument.
function(_kiv_test_main out)
    if(NOT TARGET kiv_test_main)
        add_library(kiv_test_main STATIC "${PROJECT_SOURCE_DIR}/tests/support/TestRegistry.cpp"
                                         "${PROJECT_SOURCE_DIR}/tests/support/TestRegistry.h")
        # One small unit: no precompiled header (it links less than the level it would get).
        _kiv_warnings(kiv_test_main)
        target_link_libraries(kiv_test_main PUBLIC Qt6::Test)
        set_target_properties(kiv_test_main PROPERTIES AUTOMOC OFF)
    endif()
    set(${out} kiv_test_main PARENT_SCOPE)
endfunction()

# The executable holding the tests of the calling folder, made on first use.
function(_kiv_test_bundle out)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REPLACE "/" "_" folder "${folder}")
    set(bundle tests_${folder})
    if(NOT TARGET ${bundle})
        _kiv_test_main(main)
        add_executable(${bundle})
        kiv_target_defaults(${bundle})
        _kiv_unity_build(${bundle} "${CMAKE_CURRENT_SOURCE_DIR}" ${KIV_TEST_UNITY_BATCH_SIZE})
        target_link_libraries(${bundle} PRIVATE ${main})
        target_include_directories(${bundle} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
        target_compile_definitions(${bundle} PRIVATE
            KIV_DEV_DIR="${KIV_DEV_DIR}"
            KIV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
        # Ahead of the test's own includes, so that its QTEST_MAIN registers instead of
        # defining main(). Precompiled headers hold it already, and must come first.
        if(NOT KIV_PRECOMPILED_HEADERS)
            target_compile_options(${bundle} PRIVATE
                "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/support/TestRegistry.h")
        endif()
    endif()
    set(${out} ${bundle} PARENT_SCOPE)
endfunction()

# kiv_test_target(<TestName> <out>): the target a test is compiled into, for folder-specific
# settings (include folders, definitions, dependencies).
function(kiv_test_target name out)
    get_property(target GLOBAL PROPERTY KIV_TEST_TARGET_${name})
    set(${out} ${target} PARENT_SCOPE)
endfunction()

# kiv_test_command(<TestName> <out>): the command line that runs one test.
function(kiv_test_command name out)
    kiv_test_target(${name} target)
    if(KIV_TEST_BUNDLES)
        set(${out} $<TARGET_FILE:${target}> ${name} PARENT_SCOPE)
    else()
        set(${out} $<TARGET_FILE:${target}> PARENT_SCOPE)
    endif()
endfunction()

# kiv_add_test(<TestName> SOURCES <file>... LINKS <lib>... [INCLUDES <folder>...]
#              [LABELS <label>...] [TIMEOUT <seconds>])
# One Qt Test class registered with CTest; widgets run offscreen.
function(kiv_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LINKS;INCLUDES;LABELS" ${ARGN})
    if(KIV_TEST_BUNDLES)
        _kiv_test_bundle(target)
        target_sources(${target} PRIVATE ${ARG_SOURCES})
        target_link_libraries(${target} PRIVATE ${ARG_LINKS})
        add_test(NAME ${name} COMMAND ${target} ${name})
    else()
        set(target ${name})
        add_executable(${target} ${ARG_SOURCES})
        kiv_target_defaults(${target})
        target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LINKS})
        target_compile_definitions(${target} PRIVATE
            KIV_DEV_DIR="${KIV_DEV_DIR}"
            KIV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
        add_test(NAME ${name} COMMAND ${target})
    endif()
    target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
    set_property(GLOBAL PROPERTY KIV_TEST_TARGET_${name} ${target})
    kiv_test_needs(${target})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    # A home of its own: what a test keeps in its data folder (an update marker, a cache file)
    # stays apart from the tests that run beside it and from other checkouts.
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-homes/${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;HOME=${CMAKE_BINARY_DIR}/test-homes/${name}")
    if(KIV_SANITIZERS)
        # The undefined-behaviour checker reports and goes on, so its report must fail the test.
        set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION
            "runtime error: ;ERROR: AddressSanitizer;ERROR: LeakSanitizer")
    endif()
endfunction()
