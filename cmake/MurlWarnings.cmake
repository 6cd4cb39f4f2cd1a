# Warnings for MURL's own sources only: JUCE's modules compile in the same target and are not ours to police.
function(murl_own_warnings)
    set(flags -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align
              -Wunused -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
    # JUCE's headers are read as system headers from our files, so their warnings stay theirs.
    list(PREPEND flags -isystem "${MURL_JUCE_DIR}/modules")
    if(MURL_WERROR)
        list(APPEND flags -Werror)
    endif()
    if(MSVC)
        set(flags /W4 $<$<BOOL:${MURL_WERROR}>:/WX>)
    endif()
    foreach(file IN LISTS ARGN)
        if(file MATCHES "\\.cpp$")
            set_property(SOURCE "${file}" APPEND PROPERTY COMPILE_OPTIONS ${flags})
        endif()
    endforeach()
endfunction()
