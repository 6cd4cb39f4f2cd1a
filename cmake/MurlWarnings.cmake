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

# JUCE's sources keep their own warnings, with one exception: the VST3 SDK inside JUCE spells its four-character
# codes as multi-character constants, which GCC warns of by default in every build of the sources that take in its
# headers. Given the target that compiles them; the module that holds them differs between JUCE versions.
function(murl_quiet_vst3_sdk target)
    if(MSVC)
        return()
    endif()
    set(modules "${MURL_JUCE_DIR}/modules")
    set_property(SOURCE
            "${modules}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
            "${modules}/juce_audio_processors/juce_audio_processors.cpp"
            "${modules}/juce_audio_processors_headless/juce_audio_processors_headless.cpp"
        TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Wno-multichar)
endfunction()
