# AUTOMOC runs moc through cmake/lean_moc.sh.in, which leaves out the
# compiler's implicit include folders (see there why). Called once at the end
# of the top-level CMakeLists.txt: every target with AUTOMOC, in any folder,
# gets the wrapper.
function(tarvolo_lean_moc_targets dir wrapper)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${wrapper}")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tarvolo_lean_moc_targets("${subdir}" "${wrapper}")
  endforeach()
endfunction()

function(tarvolo_use_lean_moc)
  get_target_property(real_moc Qt6::moc IMPORTED_LOCATION)
  if(NOT real_moc)
    get_target_property(real_moc Qt6::moc LOCATION)
  endif()
  set(TARVOLO_MOC_REAL "${real_moc}")
  set(TARVOLO_MOC_IMPLICIT_DIRS "")
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(APPEND TARVOLO_MOC_IMPLICIT_DIRS " \"${dir}\"")
  endforeach()
  set(wrapper "${CMAKE_BINARY_DIR}/lean_moc.sh")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/lean_moc.sh.in" "${wrapper}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  tarvolo_lean_moc_targets("${CMAKE_SOURCE_DIR}" "${wrapper}")
endfunction()
