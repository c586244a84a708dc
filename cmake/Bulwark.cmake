# Shared build settings. Every target of ours calls bulwark_target_options().

# The leak suppressions and sanitizer options built into every sanitized program.
if(BULWARK_SANITIZE)
    file(READ ${CMAKE_SOURCE_DIR}/tests/lsan.supp BULWARK_LSAN_SUPPRESSIONS)
    set(BULWARK_SANITIZER_DEFAULTS ${CMAKE_BINARY_DIR}/generated/SanitizerDefaults.cpp)
    set(BULWARK_ASAN_DEFAULTS "detect_leaks=1:strict_string_checks=1")
    set(BULWARK_LSAN_EXTRA "")
    configure_file(${CMAKE_SOURCE_DIR}/cmake/SanitizerDefaults.cpp.in ${BULWARK_SANITIZER_DEFAULTS}
        @ONLY)
    # A program that runs a JVM: the JVM handles SIGSEGV itself (implicit null checks), and
    # what it keeps until exit is not ours to report.
    set(BULWARK_JVM_SANITIZER_DEFAULTS ${CMAKE_BINARY_DIR}/generated/JvmSanitizerDefaults.cpp)
    set(BULWARK_ASAN_DEFAULTS
        "detect_leaks=1:strict_string_checks=1:handle_segv=0:allow_user_segv_handler=1")
    set(BULWARK_LSAN_EXTRA "\nleak:libjvm.so\nleak:libjava.so\nleak:libjli.so\n")
    configure_file(${CMAKE_SOURCE_DIR}/cmake/SanitizerDefaults.cpp.in
        ${BULWARK_JVM_SANITIZER_DEFAULTS} @ONLY)
endif()

# Warnings, and the sanitizers of the test tree. Tools that run at build time (the content
# generator) pass NO_SANITIZE so that they stay fast; a program that starts a JVM passes JVM.
function(bulwark_target_options target)
    cmake_parse_arguments(ARG "NO_SANITIZE;JVM" "" "" ${ARGN})
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # create(args...) calls init(args...): nodes overload Node::init() on purpose.
        target_compile_options(${target} PRIVATE -Wno-overloaded-virtual)
    endif()
    if(BULWARK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(BULWARK_SANITIZE AND NOT ARG_NO_SANITIZE)
        target_compile_options(${target} PRIVATE
            -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE" AND ARG_JVM)
            target_sources(${target} PRIVATE ${BULWARK_JVM_SANITIZER_DEFAULTS})
        elseif(type STREQUAL "EXECUTABLE")
            target_sources(${target} PRIVATE ${BULWARK_SANITIZER_DEFAULTS})
        endif()
    endif()
    if(ARG_NO_SANITIZE)
        target_compile_options(${target} PRIVATE -O2)
    endif()
endfunction()

# A GoogleTest executable whose tests are listed when ctest runs (not at build time).
function(bulwark_add_tests target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
    # Tests of the engine and above get its back ends installed before they run.
    set(engine_users bulwark_engine bulwark_engine_core bulwark_test_support bulwark_game bulwark_spx
        bulwark_app bulwark_sound bulwark_battle bulwark_results bulwark_frontend)
    foreach(lib ${ARG_LIBS})
        if(lib IN_LIST engine_users)
            target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/TestBackends.cpp)
            list(APPEND ARG_LIBS bulwark_engine)
            break()
        endif()
    endforeach()
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    bulwark_target_options(${target})
    target_compile_definitions(${target} PRIVATE
        BULWARK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}" BULWARK_TEST_BUILD_DIR="${CMAKE_BINARY_DIR}")
    # The source folder reaches tests as BULWARK_TEST_SOURCE_DIR (a list in ENVIRONMENT would be
    # split by gtest_discover_tests).
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        PROPERTIES ENVIRONMENT "BULWARK_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()
