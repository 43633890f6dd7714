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
  set(outputs "")
  set(wrappers "")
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
    if(source MATCHES "\\.h$")
      file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
      string(MAKE_C_IDENTIFIER "${relative}" id)
      set(output "${moc_dir}/moc_${id}.cpp")
      # A source of the target's own that includes the moc output: the
      # command that writes the output belongs to the moc target below.
      set(wrapper "${moc_dir}/compile_moc_${id}.cpp")
      file(CONFIGURE OUTPUT "${wrapper}" CONTENT "#include \"moc_${id}.cpp\"\n")
      set_source_files_properties("${wrapper}" PROPERTIES OBJECT_DEPENDS "${output}" SKIP_UNITY_BUILD_INCLUSION ON)
      list(APPEND wrappers "${wrapper}")
    else()
      # The source includes "<name>.moc" itself, as with AUTOMOC.
      set(output "${moc_dir}/${name}.moc")
      set_property(SOURCE "${source}" APPEND PROPERTY OBJECT_DEPENDS "${output}")
    endif()
    qt6_generate_moc("${source}" "${output}" TARGET ${target})
    list(APPEND outputs "${output}")
  endforeach()
  if(outputs)
    # The moc commands belong to a target of their own with no dependencies:
    # a custom command of the program itself would wait for everything the
    # program links, as AUTOMOC's did.
    add_custom_target(${target}_moc DEPENDS ${outputs})
    add_dependencies(${target} ${target}_moc)
    target_sources(${target} PRIVATE ${wrappers})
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
