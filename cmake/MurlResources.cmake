# The embedded resource table. Its order is fixed: ten factory presets, six images, four fonts. The fonts
# are installed by scripts/setup and embedded under the names the code looks them up by.
set(murl_font_files
    "Jost_900Black.ttf|JostBlack.ttf"
    "Montserrat_700Bold.ttf|MontserratBold.ttf"
    "Montserrat_300Light.ttf|MontserratLight.ttf"
    "Montserrat_500Medium.ttf|MontserratMedium.ttf")

set(murl_resources)
foreach(preset IN ITEMS
        "Default" "Kick Natural Decay" "Kick Starting Point" "Kick Super Tight"
        "Snare Natural Decay" "Snare Starting Point" "Snare Super Tight"
        "Toms Natural Decay" "Toms Starting Point" "Toms Super Tight")
    list(APPEND murl_resources "${CMAKE_CURRENT_SOURCE_DIR}/resources/presets/${preset}.kor")
endforeach()
foreach(image IN ITEMS
        "MURL GRID" "MURL_BGA" "MURL_KNOB_BLUE" "MURL_KNOB_PINK" "MURL_KNOB_WHITE" "MURL_SLIDER_WHITE")
    list(APPEND murl_resources "${CMAKE_CURRENT_SOURCE_DIR}/resources/images/${image}.png")
endforeach()

set(murl_font_stage "${CMAKE_BINARY_DIR}/fonts")
file(MAKE_DIRECTORY "${murl_font_stage}")
foreach(pair IN LISTS murl_font_files)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 installed)
    list(GET pair 1 embedded)
    if(NOT EXISTS "${MURL_FONT_DIR}/${installed}")
        message(FATAL_ERROR "Font ${installed} missing in ${MURL_FONT_DIR}: run scripts/setup")
    endif()
    configure_file("${MURL_FONT_DIR}/${installed}" "${murl_font_stage}/${embedded}" COPYONLY)
    list(APPEND murl_resources "${murl_font_stage}/${embedded}")
endforeach()

juce_add_binary_data(murl_binary_data
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${murl_resources})

# The fonts' Open Font Licence travels inside the bundle.
function(murl_bundle_font_licences target)
    if(TARGET ${target}_VST3)
        get_target_property(bundle ${target}_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
        add_custom_command(TARGET ${target}_VST3 POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E make_directory "${bundle}/Contents/Resources/Licences"
            COMMAND ${CMAKE_COMMAND} -E copy "${MURL_FONT_DIR}/Jost-OFL.txt" "${MURL_FONT_DIR}/Montserrat-OFL.txt"
                    "${bundle}/Contents/Resources/Licences/"
            VERBATIM)
    endif()
endfunction()
