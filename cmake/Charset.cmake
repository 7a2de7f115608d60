# The execution character set of kep99's builds.
#
# The sources are UTF-8, and every ordinary string and character literal of
# the program and of its tests must be ISO-8859-2 bytes. Each build uses one
# of two mechanisms, chosen by the compiler:
#
#   GCC    converts the literals itself:
#          -finput-charset=UTF-8 -fexec-charset=ISO-8859-2 on every source.
#   clang  knows no execution character set but UTF-8. Every source and
#          header of the tree is compiled from its ISO-8859-2 copy in the
#          build tree (<build>/latin2/<path in the tree>), made at build time
#          by kep_latin2copy (tools/latin2copy.h): the non-ASCII characters
#          of ordinary literals become octal escapes of their ISO-8859-2
#          bytes, u8"" and the other encoded literals and all comments stay
#          as they are, and a "#line" directive makes diagnostics and debug
#          information name the source itself. A copy is made again whenever
#          its source changes; the copies come first on the include path.
#
# Both give the same bytes; the whole-program cases check every byte the
# program writes under either compiler. Use:
#
#   include(Charset)          after project(), before the targets
#   kep_charset_finish(ROOT)  after the last target, with the tree's top folder
#
# kep_charset_finish converts every target defined below the current
# directory, except kep_latin2copy itself, and copies every header of each
# top folder of the tree that holds a source of them.

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(KEP_LATIN2_COPIES OFF)
  add_compile_options(-finput-charset=UTF-8 -fexec-charset=ISO-8859-2)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(KEP_LATIN2_COPIES ON)
else()
  message(FATAL_ERROR "kep99 builds with GCC or clang, not ${CMAKE_CXX_COMPILER_ID}")
endif()

# The targets defined in dir and below it.
function(kep_targets_below dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kep_targets_below("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(kep_charset_finish root)
  if(NOT KEP_LATIN2_COPIES)
    return()
  endif()
  set(copydir "${CMAKE_BINARY_DIR}/latin2")
  # The converter is built from the sources themselves: they hold no
  # literal that is not ASCII.
  add_executable(kep_latin2copy "${root}/tools/latin2copy_main.cpp" "${root}/tools/latin2copy.cpp"
    "${root}/common/latin2.cpp")
  target_include_directories(kep_latin2copy PRIVATE "${root}")

  set(files)
  set(folders)
  kep_targets_below("${CMAKE_CURRENT_SOURCE_DIR}" targets)
  list(REMOVE_ITEM targets kep_latin2copy)
  set(converted)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(srcdir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    set(copies)
    foreach(s ${sources})
      if(s MATCHES "^\\$<")
        list(APPEND copies "${s}")  # a generator expression
        continue()
      endif()
      get_filename_component(abs "${s}" ABSOLUTE BASE_DIR "${srcdir}")
      file(RELATIVE_PATH rel "${root}" "${abs}")
      string(FIND "${abs}" "${CMAKE_BINARY_DIR}/" inbuild)
      if(rel MATCHES "^\\.\\./" OR inbuild EQUAL 0)
        list(APPEND copies "${abs}")  # not a source of the tree
      else()
        list(APPEND copies "${copydir}/${rel}")
        list(APPEND files "${abs}")
        string(REGEX REPLACE "/.*" "" top "${rel}")
        list(APPEND folders "${top}")
      endif()
    endforeach()
    set_property(TARGET ${t} PROPERTY SOURCES ${copies})
    target_include_directories(${t} BEFORE PRIVATE "${copydir}")
    list(APPEND converted ${t})
  endforeach()

  list(REMOVE_DUPLICATES folders)
  foreach(d ${folders})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${root}/${d}/*.h")
    list(APPEND files ${found})
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(outputs)
  foreach(abs ${files})
    file(RELATIVE_PATH rel "${root}" "${abs}")
    set(copy "${copydir}/${rel}")
    add_custom_command(OUTPUT "${copy}"
      COMMAND kep_latin2copy "${abs}" "${copy}"
      DEPENDS "${abs}" kep_latin2copy
      COMMENT "ISO-8859-2 copy of ${rel}" VERBATIM)
    list(APPEND outputs "${copy}")
  endforeach()
  add_custom_target(kep_latin2 DEPENDS ${outputs})
  foreach(t ${converted})
    add_dependencies(${t} kep_latin2)
  endforeach()
endfunction()
