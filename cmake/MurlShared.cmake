# Lets a test, benchmark or tool link the plug-in's shared code without compiling JUCE's modules again:
# it takes MURL's include paths and definitions and links its static library.
function(murl_link_shared_code target)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:MURL,INCLUDE_DIRECTORIES>)
    target_include_directories(${target} SYSTEM PRIVATE "${MURL_JUCE_DIR}/modules")
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:MURL,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PRIVATE MURL murl_binary_data)
endfunction()
