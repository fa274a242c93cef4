# The workbook readers parse files that come from outside, so the sanitizer trees test them too: their
# own sources and their tests, on Qt Core alone, without the rest of the program. The .xls reader runs
# as the program korvane-xlsread, built by tools/ in these trees as well.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Test)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

set(app_dir ${CMAKE_SOURCE_DIR}/app)
set(test_dir ${CMAKE_CURRENT_LIST_DIR})
set(batchimport_dir ${app_dir}/customers/batchimport)
add_library(sanitized_readers STATIC
    ${batchimport_dir}/workbookreader.cpp ${batchimport_dir}/xlsxreader.cpp ${batchimport_dir}/xlsreader.cpp
    ${batchimport_dir}/xlsreadjob.cpp ${batchimport_dir}/xlsreadjob.h ${batchimport_dir}/xlsrecords.cpp
    ${app_dir}/config/appdir.cpp ${app_dir}/data/sqltext.cpp ${app_dir}/data/money.cpp
    ${test_dir}/sheetfixture.cpp)
set_target_properties(sanitized_readers PROPERTIES AUTOMOC ON)
target_include_directories(sanitized_readers PUBLIC ${app_dir} ${test_dir})
target_compile_definitions(sanitized_readers PUBLIC KORVANE_FIXTURES="${test_dir}/fixtures")
target_link_libraries(sanitized_readers PUBLIC
    Qt6::Core Qt6::Test PkgConfig::XLSXWRITER PkgConfig::FREEXL PkgConfig::LIBZIP)

foreach(test tst_workbookreader tst_xlsreadjob)
    add_executable(${test} ${test_dir}/${test}.cpp)
    set_target_properties(${test} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${test} PRIVATE sanitized_readers)
    add_dependencies(${test} korvane-xlsread)
    add_test(NAME ${test} COMMAND ${test})
    set_tests_properties(${test} PROPERTIES TIMEOUT 300
        ENVIRONMENT "KORVANE_XLSREAD=$<TARGET_FILE:korvane-xlsread>")
endforeach()
