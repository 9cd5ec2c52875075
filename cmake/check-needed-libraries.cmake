# Fails when PROGRAM names a library matching REFUSED among the libraries it needs at start-up.
#   cmake -DREADELF=<readelf> -DPROGRAM=<file> -DREFUSED=<regex> -P check-needed-libraries.cmake
execute_process(COMMAND "${READELF}" -d "${PROGRAM}" OUTPUT_VARIABLE dynamic
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${READELF} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${dynamic}")
if(NOT needed)
    message(FATAL_ERROR "${PROGRAM} names no libraries: not a dynamically linked program?")
endif()
foreach(entry IN LISTS needed)
    if(entry MATCHES "${REFUSED}")
        message(FATAL_ERROR "${PROGRAM} loads at start-up what it should load when first used: ${entry}")
    endif()
endforeach()
