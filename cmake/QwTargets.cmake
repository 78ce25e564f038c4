# Helpers that keep every library's CMakeLists short. Sources are globbed per
# folder (sub-folders included) so that adding a class needs no build edit.

# qw_sources(<out-var> <dir>): C/C++ sources under <dir>, tests/ excluded.
function(qw_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.c" "${dir}/*.h")
  list(FILTER found EXCLUDE REGEX "/tests/")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

option(QW_UNITY_TESTS "Compile test files in batches" ON)
# To debug an error that only shows in a batch (or to find which file of a
# batch it comes from), configure with -DQW_UNITY_LIBS=OFF (libraries) or
# -DQW_UNITY_TESTS=OFF (tests): every file compiles on its own again.
option(QW_UNITY_LIBS "Compile the big libraries' files in batches" ON)

# qw_unity(<target> [SKIP <paths...>]): compiles the target's sources in
# batches, so the headers most of them share are parsed once per batch.
# File-local helpers of the batched files need names of their own (a named
# namespace per file, or distinct names); SKIP keeps the named files and
# folders (relative to the current source folder) out of every batch.
function(qw_unity target)
  cmake_parse_arguments(U "" "" "SKIP" ${ARGN})
  if(NOT QW_UNITY_LIBS)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  set(skipped)
  foreach(f IN LISTS U_SKIP)
    set(path "${CMAKE_CURRENT_SOURCE_DIR}/${f}")
    if(IS_DIRECTORY "${path}")
      file(GLOB_RECURSE inside CONFIGURE_DEPENDS "${path}/*.cpp")
      list(APPEND skipped ${inside})
    else()
      list(APPEND skipped "${path}")
    endif()
  endforeach()
  if(skipped)
    set_source_files_properties(${skipped} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# qw_test(<name> DIR <dir> LIBS <libs...> [COST <n>]): one
# GoogleTest executable for all *.cpp in <dir>, registered as one ctest entry
# (SPLIT_CORPUS: its *Corpus* suites as a second one and the corpus edit
# suites as a third). COST orders the entry among the others.
function(qw_test name)
  cmake_parse_arguments(T "SPLIT_CORPUS" "DIR;COST" "LIBS" ${ARGN})
  if(NOT QW_BUILD_TESTS)
    return()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${T_DIR}/*.cpp" "${T_DIR}/*.h")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  if(QW_UNITY_TESTS)
    # Test files share most of their headers: compiled in batches, the
    # build parses them once per batch instead of once per file.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A fixture in an anonymous namespace is fine in its own file; in a
    # batch gcc sees it as coming from an included file.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} qw_testmain GTest::gtest GTest::gmock)
  if(QW_SANITIZE)
    # Qt 6.4's list comparison hands memcmp a null pointer when one of two
    # empty lists never allocated; tests compare such lists all the time.
    target_compile_options(${name} PRIVATE -fno-sanitize=nonnull-attribute)
  endif()
  target_compile_definitions(${name} PRIVATE
      QW_SHARED_DIR="${CMAKE_SOURCE_DIR}/../shared"
      QW_TEST_DATA_DIR="${T_DIR}/data")
  set(entries ${name})
  if(T_SPLIT_CORPUS)
    # The real-world file suites run as their own entry, beside the rest, so
    # a sanitizer build on two cores keeps each within its time limit.
    # The edit round trips over the corpus are the longest: an entry of their own.
    set(edits "EditKeepsCorpus.*:ParagraphEditCorpus.*")
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=-*Corpus*)
    add_test(NAME ${name}_corpus COMMAND ${name} --gtest_filter=*Corpus*-${edits})
    add_test(NAME ${name}_corpus_edits COMMAND ${name} --gtest_filter=${edits})
    list(APPEND entries ${name}_corpus ${name}_corpus_edits)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  # Chromium inside Qt WebEngine frees some of its objects with a size other
  # than the one it allocated them with: not ours, and fatal to a sanitizer run.
  set_tests_properties(${entries} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:new_delete_type_mismatch=0;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/testsupport/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1"
      TIMEOUT 1500)
  # The longest entries start first, so a two-core run does not end on one
  # of them alone.
  if(T_COST)
    set_tests_properties(${name} PROPERTIES COST ${T_COST})
  endif()
  if(T_SPLIT_CORPUS)
    set_tests_properties(${name}_corpus ${name}_corpus_edits PROPERTIES COST 300)
  endif()
endfunction()

# qw_include_root(<target> <dir> [AS <name>]): <dir> is the one include root
# of the target. A header of another folder is included by its path from its
# library's root ("Shell/MVProduct.h"); a library whose headers sit at its top
# is named after itself instead ("upswell/MVUpdater.h"), through a link in the
# build tree.
function(qw_include_root target dir)
  cmake_parse_arguments(R "" "AS" "" ${ARGN})
  if(NOT R_AS)
    target_include_directories(${target} PUBLIC "${dir}")
    return()
  endif()
  set(root "${CMAKE_BINARY_DIR}/include/${R_AS}")
  file(MAKE_DIRECTORY "${root}")
  if(NOT EXISTS "${root}/${R_AS}")
    file(CREATE_LINK "${dir}" "${root}/${R_AS}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# qw_precompile(<target> [TEST]): precompiles the Qt and standard headers most
# sources of a Qt-based target include (and GoogleTest for tests); parsing
# them again per file is most of the build's time.
option(QW_PCH "Precompile common headers" ON)
function(qw_precompile target)
  cmake_parse_arguments(P "TEST" "" "" ${ARGN})
  if(NOT QW_PCH)
    return()
  endif()
  set(headers <memory> <vector> <string> <functional> <map> <optional>
      <QtCore/QString> <QtCore/QList> <QtCore/QByteArray> <QtCore/QObject>
      <QtCore/QVariant> <QtCore/QPointF> <QtCore/QRectF> <QtGui/QColor> <QtGui/QImage>)
  if(P_TEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
