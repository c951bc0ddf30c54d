# System DLLs that are not KnownDLLs are loaded late and only from the system directory. Windows looks for an
# imported DLL in the program's own folder first, so a d3d11.dll planted beside the program (in a downloads
# folder, say) would be loaded instead of the system's, in the elevated instance too. Such DLLs are linked
# through delay-load import libraries: the DLL is loaded at the first call into it, by LoadLibrary, which the
# program's first call, SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32), confines to System32.
#
#   qel_delay_load_libraries(OUT_VAR name:dll ...)  e.g. d3d11:d3d11.dll
# sets OUT_VAR to what to link in place of the plain import libraries.

function(qel_delay_load_libraries out_var)
  set(libraries)
  if(MSVC)
    foreach(pair ${ARGN})
      string(REPLACE ":" ";" parts ${pair})
      list(GET parts 0 name)
      list(GET parts 1 dll)
      list(APPEND libraries ${name} "-DELAYLOAD:${dll}")
    endforeach()
    list(APPEND libraries delayimp)
  elseif(MINGW)
    find_program(QEL_DLLTOOL NAMES x86_64-w64-mingw32-dlltool REQUIRED)
    set(folder ${CMAKE_BINARY_DIR}/delay-load)
    file(MAKE_DIRECTORY ${folder})
    foreach(pair ${ARGN})
      string(REPLACE ":" ";" parts ${pair})
      list(GET parts 0 name)
      list(GET parts 1 dll)
      find_library(import_${name} NAMES ${name} REQUIRED NO_CACHE)
      # Every function of the plain import library, so whatever the program calls has its late-bound thunk.
      execute_process(COMMAND ${CMAKE_NM} --defined-only ${import_${name}}
        OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
      string(REGEX MATCHALL "[0-9a-f]+ T [A-Za-z_][A-Za-z0-9_@]*" entries "${symbols}")
      set(def "LIBRARY ${dll}\nEXPORTS\n")
      foreach(entry ${entries})
        string(REGEX REPLACE "^[0-9a-f]+ T " "" symbol "${entry}")
        if(NOT symbol MATCHES "^__imp_")
          string(APPEND def "${symbol}\n")
        endif()
      endforeach()
      file(WRITE ${folder}/${name}.def "${def}")
      execute_process(COMMAND ${QEL_DLLTOOL} --input-def ${folder}/${name}.def --dllname ${dll}
        --output-delaylib ${folder}/lib${name}_delay.a COMMAND_ERROR_IS_FATAL ANY)
      list(APPEND libraries ${folder}/lib${name}_delay.a)
    endforeach()
  else()
    foreach(pair ${ARGN})
      string(REPLACE ":" ";" parts ${pair})
      list(GET parts 0 name)
      list(APPEND libraries ${name})
    endforeach()
  endif()
  set(${out_var} ${libraries} PARENT_SCOPE)
endfunction()
