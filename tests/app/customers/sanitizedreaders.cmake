# The workbook readers parse files that come from outside, so the address-sanitizer tree tests them
# too: their own sources and their test, on Qt Core alone, without the rest of the program.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Test)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

set(app_dir ${CMAKE_SOURCE_DIR}/app)
set(test_dir ${CMAKE_CURRENT_LIST_DIR})
add_executable(tst_workbookreader
    ${test_dir}/tst_workbookreader.cpp ${test_dir}/sheetfixture.cpp
    ${app_dir}/customers/batchimport/workbookreader.cpp ${app_dir}/customers/batchimport/xlsxreader.cpp
    ${app_dir}/customers/batchimport/xlsreader.cpp ${app_dir}/data/sqltext.cpp ${app_dir}/data/money.cpp)
set_target_properties(tst_workbookreader PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_include_directories(tst_workbookreader PRIVATE ${app_dir} ${test_dir})
target_compile_definitions(tst_workbookreader PRIVATE KORVANE_FIXTURES="${test_dir}/fixtures")
target_link_libraries(tst_workbookreader PRIVATE
    Qt6::Core Qt6::Test PkgConfig::XLSXWRITER PkgConfig::FREEXL PkgConfig::LIBZIP)
add_test(NAME tst_workbookreader COMMAND tst_workbookreader)
set_tests_properties(tst_workbookreader PROPERTIES TIMEOUT 300)
