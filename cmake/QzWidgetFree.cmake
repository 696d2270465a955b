# The jobs core and the libraries of jobs on top of it are the engine room of both front ends, the
# window and the command line that runs without a display: none of them may pull in the widgets,
# directly or through a library it links. Checked when the build is configured, so that an
# include of widgets/ in a job fails at once instead of linking a display into the command line.

set(QZ_WINDOW_LIBRARIES Qt6::Widgets Qt6::Gui Qt6::Multimedia Qt6::MultimediaWidgets qz_widgets
    qz_jobs qz_app)

# Every library `target` links, itself included, whatever the depth.
function(qz_linked_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(TARGET ${current})
      get_target_property(aliased ${current} ALIASED_TARGET)
      if(aliased)
        list(APPEND todo ${aliased})
      endif()
      foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(links ${current} ${property})
        if(links)
          foreach(link ${links})
            # $<LINK_ONLY:x> and the like: the library inside
            string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
            list(APPEND todo ${link})
          endforeach()
        endif()
      endforeach()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# qz_require_widget_free(target...): stops the configuration when one of them links a window
# library.
function(qz_require_widget_free)
  foreach(target ${ARGN})
    if(NOT TARGET ${target})
      continue()
    endif()
    qz_linked_closure(${target} linked)
    foreach(window ${QZ_WINDOW_LIBRARIES})
      if(window IN_LIST linked)
        message(FATAL_ERROR "${target} links ${window}: the jobs core and the jobs link no widgets")
      endif()
    endforeach()
  endforeach()
endfunction()
