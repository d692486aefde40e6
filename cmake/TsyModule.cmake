# Common compile settings for every target of the client.
add_library(tsy_qt INTERFACE)
target_link_libraries(tsy_qt INTERFACE
  Qt5::Core Qt5::Gui Qt5::Network Qt5::Sql Qt5::Qml Qt5::Quick Qt5::QuickControls2
  Qt5::Multimedia Qt5::Widgets Qt5::Svg)
target_include_directories(tsy_qt INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(tsy_qt INTERFACE QT_NO_CAST_FROM_BYTEARRAY QT_DEPRECATED_WARNINGS)

# tsy_module(name [extra link libs...]): a static library from every .h/.cpp of the
# calling folder, so adding a class needs no edit here.
function(tsy_module name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_srcs})
  target_link_libraries(${name} PUBLIC tsy_qt ${ARGN})
endfunction()

# tsy_test(name sources... [LIBS libs...]): one Qt Test executable, run by CTest headless.
function(tsy_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE tsycore Qt5::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# tsy_add_subfolders(): every subfolder of the calling folder that has a CMakeLists.txt,
# so a new test, tool or benchmark needs no edit of its parent.
function(tsy_add_subfolders)
  file(GLOB _subdirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(d ${_subdirs})
    if(IS_DIRECTORY ${d} AND EXISTS ${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()
