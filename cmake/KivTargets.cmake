# Project-wide compile options for our own targets.
function(kiv_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    target_compile_definitions(${target} PRIVATE QT_USE_QSTRINGBUILDER)
endfunction()

# kiv_add_layer(<target> DIRS <dir>... [LINKS <lib>...])
# A static library made of every .cpp/.h directly inside the given folders (relative
# to src/). Folders are the unit of layering: a file's folder decides its library.
function(kiv_add_layer target)
    cmake_parse_arguments(ARG "" "" "DIRS;LINKS;RESOURCES" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB found CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp"
             "${PROJECT_SOURCE_DIR}/src/${dir}/*.h")
        list(APPEND sources ${found})
    endforeach()
    list(APPEND sources ${ARG_RESOURCES})
    if(sources)
        add_library(${target} STATIC ${sources})
        kiv_target_defaults(${target})
        target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${target} PUBLIC ${ARG_LINKS})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${target} INTERFACE ${ARG_LINKS})
    endif()
endfunction()

# kiv_add_test(<TestName> SOURCES <file>... LINKS <lib>... [LABELS <label>...])
# One Qt Test executable registered with CTest; widgets run offscreen.
function(kiv_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LINKS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    kiv_target_defaults(${name})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LINKS})
    target_compile_definitions(${name} PRIVATE
        KIV_DEV_DIR="${KIV_DEV_DIR}"
        KIV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false")
endfunction()
