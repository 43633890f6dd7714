# moc for the programs and libraries that link App (tests, benchmarks, tools),
# without AUTOMOC.
#
# AUTOMOC makes a target's moc step wait until every library the target links
# is built: with CMake 3.25 the step's time stamp depends on the linked
# library files themselves. Every test, benchmark and tool links App, so none
# of their files could start compiling before libApp.so was linked, and the
# test support library's moc step held up every test program the same way. In
# a cold build the cores idled while App's last batches and its link ran
# (docs/ARCHITECTURE.md, "Build time"). Only a handful of their files declare
# a Q_OBJECT or Q_GADGET class, so those are run through moc here, as custom
# commands that depend on the file alone.
#
# tarvolo_own_moc_directory(): every target defined in the calling folder's
# CMakeLists.txt gets its moc this way (call it at the end of that file).
# A header with such a class gets its moc_<name>.cpp compiled with the target;
# a source file with one includes "<name>.moc" at its end, as with AUTOMOC.

function(tarvolo_own_moc target)
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(moc_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_moc")
  set(generated "")
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    if(NOT source MATCHES "\\.(h|cpp)$" OR NOT EXISTS "${source}")
      continue()
    endif()
    file(STRINGS "${source}" declares REGEX "^[ \t]*Q_(OBJECT|GADGET)([ \t]|$)" LIMIT_COUNT 1)
    if(NOT declares)
      continue()
    endif()
    get_filename_component(name "${source}" NAME_WE)
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
    string(MAKE_C_IDENTIFIER "${relative}" id)
    if(source MATCHES "\\.h$")
      set(output "${moc_dir}/moc_${id}.cpp")
      qt6_generate_moc("${source}" "${output}" TARGET ${target})
      list(APPEND generated "${output}")
    else()
      set(output "${moc_dir}/${name}.moc")
      qt6_generate_moc("${source}" "${output}" TARGET ${target})
      set_source_files_properties("${output}" PROPERTIES HEADER_FILE_ONLY ON)
      list(APPEND generated "${output}")
      # The source includes its own moc output; it is compiled again when
      # that output changes.
      set_property(SOURCE "${source}" APPEND PROPERTY OBJECT_DEPENDS "${output}")
    endif()
  endforeach()
  if(generated)
    set_source_files_properties(${generated} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS OFF)
    target_sources(${target} PRIVATE ${generated})
    target_include_directories(${target} PRIVATE "${moc_dir}")
  endif()
endfunction()

function(tarvolo_own_moc_directory)
  get_property(targets DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      tarvolo_own_moc(${target})
    endif()
  endforeach()
endfunction()
