# AUTOMOC compiles every moc output of a target in one file
# (<target>_autogen/mocs_compilation.cpp). For App that file was the slowest
# compile of the sanitizer build (110 s with GCC) and one long step at the
# end of every cold build. tarvolo_split_mocs(target parts) compiles the moc
# outputs in PARTS files instead, each taking the outputs whose file name
# hashes to it: a new header with Q_OBJECT changes one part, not all of them.
function(tarvolo_split_mocs target parts)
  get_target_property(bin_dir ${target} BINARY_DIR)
  set(autogen_dir "${bin_dir}/${target}_autogen")
  set(mocs "${autogen_dir}/mocs_compilation.cpp")
  set(out_dir "${bin_dir}/${target}_mocs")
  set(outputs "")
  math(EXPR last "${parts} - 1")
  foreach(i RANGE ${last})
    list(APPEND outputs "${out_dir}/mocs_${i}.cpp")
  endforeach()
  # The whole-list file is still written by AUTOMOC, but not compiled.
  set_source_files_properties("${mocs}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND "${CMAKE_COMMAND}" "-DMOCS=${mocs}" "-DOUT_DIR=${out_dir}" "-DPARTS=${parts}"
            -P "${CMAKE_SOURCE_DIR}/cmake/split_mocs.cmake"
    DEPENDS "${mocs}" "${CMAKE_SOURCE_DIR}/cmake/split_mocs.cmake"
    COMMENT "Splitting the moc outputs of ${target} into ${parts} files"
    VERBATIM)
  target_sources(${target} PRIVATE ${outputs})
  set_source_files_properties(${outputs} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
