# How the tree compiles fast: sources in batches (unity build) and the heavy headers that nearly
# every source includes (Qt, the standard library, GoogleTest) precompiled once and shared.
#
# Both are on by default and can be turned off for a check that every file includes what it uses:
#   cmake -S . -B build-plain -G Ninja -DBOL_UNITY_BUILD=OFF -DBOL_PRECOMPILED_HEADERS=OFF

option(BOL_UNITY_BUILD "Compile the sources of each library and program in batches" ON)
set(BOL_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch of the unity build")
option(BOL_PRECOMPILED_HEADERS "Precompile the heavy headers once for all libraries and programs" ON)

if(BOL_UNITY_BUILD)
  # Every target made after this point compiles in batches.
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${BOL_UNITY_BATCH_SIZE})
  # A batch includes its sources as if they were headers, and GCC then warns of every class of a
  # source that derives from a class of the source's anonymous namespace (the tests' fixtures), a
  # fault only where a header is included by several sources. A batch is compiled once.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# A precompiled header holds the compiler's state after the headers, and a source can use it only
# when compiled with the same options and definitions that the headers look at. Libraries (-fPIC)
# and programs (-fPIE) therefore get one header each, made once by a small target of their own and
# reused by every other target of the kind (bol_use_precompiled_headers). A definition on the
# command line of the header's own target must be on that of every target that reuses it, so the
# owners link only Qt's core (QT_CORE_LIB, which every target has) and find the other Qt headers
# by their folders alone.
set(BOL_PCH_STD <algorithm> <functional> <memory> <optional> <stdexcept> <string> <vector>)
set(BOL_PCH_QT
    <QString> <QStringList> <QByteArray> <QVariant> <QHash> <QVector> <QDate> <QDir> <QFile> <QFileInfo>
    <QObject> <QTimer> <QRegularExpression>
    <QWidget> <QApplication> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QAction> <QComboBox>
    <QVBoxLayout> <QHBoxLayout>)
# The test programs see only what they include from QtTest, whose headers look at which Qt
# libraries the program links: it stays out of the shared header.
set(BOL_PCH_TEST <gtest/gtest.h> <QTemporaryDir> <QProcess>)

if(BOL_PRECOMPILED_HEADERS)
  set(bol_pch_anchor ${CMAKE_BINARY_DIR}/pch/anchor.cpp)
  set(bol_pch_main ${CMAKE_BINARY_DIR}/pch/main.cpp)
  file(CONFIGURE OUTPUT ${bol_pch_anchor} CONTENT "// The precompiled header's own target has no code.\n")
  file(CONFIGURE OUTPUT ${bol_pch_main} CONTENT "int main() { return 0; }\n")

  add_library(bol_pch_library STATIC ${bol_pch_anchor})
  target_link_libraries(bol_pch_library PRIVATE Qt6::Core)
  target_include_directories(bol_pch_library PRIVATE $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  set_target_properties(bol_pch_library PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  target_precompile_headers(bol_pch_library PRIVATE ${BOL_PCH_STD} ${BOL_PCH_QT})

  add_executable(bol_pch_program ${bol_pch_main})
  target_link_libraries(bol_pch_program PRIVATE Qt6::Core)
  target_include_directories(bol_pch_program PRIVATE $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  set_target_properties(bol_pch_program PROPERTIES AUTOMOC OFF UNITY_BUILD OFF
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
  target_precompile_headers(bol_pch_program PRIVATE ${BOL_PCH_STD} ${BOL_PCH_QT})
endif()

# Makes <target> compile with the shared precompiled header of its kind: LIBRARY, PROGRAM or TEST.
function(bol_use_precompiled_headers target kind)
  if(NOT BOL_PRECOMPILED_HEADERS)
    return()
  endif()
  if(kind STREQUAL "LIBRARY")
    target_precompile_headers(${target} REUSE_FROM bol_pch_library)
  elseif(kind STREQUAL "PROGRAM")
    target_precompile_headers(${target} REUSE_FROM bol_pch_program)
  elseif(kind STREQUAL "TEST")
    if(NOT TARGET bol_pch_test)
      add_executable(bol_pch_test ${bol_pch_anchor})
      target_link_libraries(bol_pch_test PRIVATE Qt6::Core GTest::gtest GTest::gtest_main)
      target_include_directories(bol_pch_test PRIVATE $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
      set_target_properties(bol_pch_test PROPERTIES AUTOMOC OFF UNITY_BUILD OFF
                            RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
      target_precompile_headers(bol_pch_test PRIVATE ${BOL_PCH_STD} ${BOL_PCH_QT} ${BOL_PCH_TEST})
    endif()
    target_precompile_headers(${target} REUSE_FROM bol_pch_test)
  else()
    message(FATAL_ERROR "bol_use_precompiled_headers: unknown kind ${kind}")
  endif()
endfunction()

# Gives every library and program made under <dir> the shared precompiled header of its kind, and
# turns off the moc pass of programs that declare no Qt objects of their own (the tests, probes,
# benchmarks and program blocks): each such pass is a compiler run and a source compiled for nothing.
function(bol_speed_up_targets dir)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    bol_speed_up_targets(${subdir})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    bol_skip_header_for_moc_leftover(${dir} ${target})
    if(target MATCHES "^bol_pch_")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      set(kind LIBRARY)
    elseif(type STREQUAL "EXECUTABLE")
      get_target_property(links ${target} LINK_LIBRARIES)
      if("GTest::gtest" IN_LIST links)
        set(kind TEST)
      else()
        set(kind PROGRAM)
      endif()
      bol_moc_when_needed(${target})
    else()
      continue()
    endif()
    bol_check_moc_includes(${target})
    # The shared header has the widgets' headers in it: a target that links only Qt's core finds
    # them too, so that it compiles the same with the header precompiled or not.
    if(BOL_PRECOMPILED_HEADERS)
      target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
    bol_use_precompiled_headers(${target} ${kind})
  endforeach()
endfunction()

function(bol_moc_when_needed target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source ${sources})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
    get_filename_component(header_base ${source} NAME_WLE)
    get_filename_component(folder ${source} DIRECTORY)
    foreach(file ${source} ${folder}/${header_base}.h)
      if(EXISTS ${file})
        file(STRINGS ${file} qt_objects REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(qt_objects)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# The moc pass always gives its target a source of its own for the moc output that no source
# includes. With every output included by its source, that source is empty, and it compiles in a
# tenth of a second without the precompiled header against seconds for loading it.
function(bol_skip_header_for_moc_leftover dir target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "STATIC_LIBRARY|EXECUTABLE")
    return()
  endif()
  get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
  if(NOT autogen_dir)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(autogen_dir ${binary_dir}/${target}_autogen)
  endif()
  set_source_files_properties(${autogen_dir}/mocs_compilation.cpp DIRECTORY ${dir}
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# A source whose header declares a Qt object includes the header's moc output at its end
# (#include "moc_<name>.cpp"), so that the output compiles in the source's batch. Left out, the
# output goes to a source of its own that the target compiles besides its batches (one more
# compiler run and one more load of the precompiled header for every target): a warning says so.
function(bol_check_moc_includes target)
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
    get_filename_component(header_base ${source} NAME_WLE)
    get_filename_component(folder ${source} DIRECTORY)
    set(header ${folder}/${header_base}.h)
    if(NOT EXISTS ${header})
      continue()
    endif()
    file(STRINGS ${header} qt_objects REGEX "Q_OBJECT|Q_GADGET")
    if(NOT qt_objects)
      continue()
    endif()
    file(STRINGS ${source} moc_include REGEX "#include \"moc_${header_base}\\.cpp\"")
    if(NOT moc_include)
      message(WARNING "${source}: add #include \"moc_${header_base}.cpp\" at its end, so that the "
                      "moc output of its header compiles in the source's batch")
    endif()
  endforeach()
endfunction()

# Sources of the current folder that are compiled alone rather than in a batch: each gives a name
# of its own file's (a helper, a constant, a row type) that another source of the same target also
# gives to something of its own, and a batch would see both.
function(bol_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
